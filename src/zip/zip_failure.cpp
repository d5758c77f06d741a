#include "zip/zip_failure.h"

namespace kelvoranth::zip {
namespace {

ZipFailure::Kind kind_of(int code, bool from_system) {
    using enum ZipFailure::Kind;
    switch (code) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_ZLIB:
        case ZIP_ER_EOF:
        case ZIP_ER_COMPRESSED_DATA: return damaged;
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_OPNOTSUPP: return unsupported;
        case ZIP_ER_NOENT:
        case ZIP_ER_DELETED: return not_found;
        default: return from_system ? io : invalid;
    }
}

}  // namespace

ZipFailure failure_of(const zip_error_t& error) {
    const int code = zip_error_code_zip(&error);
    const int system_error = zip_error_code_system(&error);
    // A copy: the library's text is built into the error it is asked of.
    zip_error_t copy;
    zip_error_init_with_code(&copy, code);
    const bool from_system = zip_error_system_type(&copy) == ZIP_ET_SYS;
    if (from_system) zip_error_set(&copy, code, system_error);
    ZipFailure failure{kind_of(code, from_system), from_system ? system_error : 0, zip_error_strerror(&copy)};
    // libzip's "No password provided" reads as if the player forgot one; no
    // password can be given here at all.
    if (code == ZIP_ER_NOPASSWD) failure.text = "Password required to decrypt file";
    zip_error_fini(&copy);
    return failure;
}

ZipFailure failure_of_code(int zip_code, int system_error) {
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, zip_code, system_error);
    ZipFailure failure = failure_of(error);
    zip_error_fini(&error);
    return failure;
}

}  // namespace kelvoranth::zip
