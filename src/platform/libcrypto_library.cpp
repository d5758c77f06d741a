// The OpenSSL functions the program calls (its SHA-256), each opening the
// library on its first call and then calling its own function. Linking
// libcrypto would load and relocate its four megabytes at every start of the
// program, the command line's quick answers included, though only some
// commands ever take a digest.
#include <openssl/evp.h>

#include <cstddef>

#include "platform/required_library.h"

namespace {

// The library's name by its ABI version, as Linux distributions ship it.
constexpr const char* library_name = "libcrypto.so.3";

// Opened once, from whichever thread calls first, and never closed.
void* libcrypto() {
    static void* const library = kelvoranth::platform::open_required_library(library_name, "the digest library");
    return library;
}

}  // namespace

#define KV_LIBCRYPTO_BOUND(name) KV_REQUIRED_FUNCTION(libcrypto, library_name, name)

extern "C" {
EVP_MD_CTX* EVP_MD_CTX_new() { return KV_LIBCRYPTO_BOUND(EVP_MD_CTX_new)(); }
void EVP_MD_CTX_free(EVP_MD_CTX* context) { KV_LIBCRYPTO_BOUND(EVP_MD_CTX_free)(context); }
const EVP_MD* EVP_sha256() { return KV_LIBCRYPTO_BOUND(EVP_sha256)(); }
int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestInit_ex)(context, type, engine);
}
int EVP_DigestUpdate(EVP_MD_CTX* context, const void* bytes, std::size_t count) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestUpdate)(context, bytes, count);
}
int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
    return KV_LIBCRYPTO_BOUND(EVP_DigestFinal_ex)(context, digest, length);
}
}
