#pragma once
// zip/zip_failure.h: a failure of libzip in words its callers can sort: an
// I/O error of the system (with its errno), a damaged archive, a feature the
// archive needs that is not supported (an encrypted entry among them), a
// missing entry, or anything else. Pure; any thread.

#include <zip.h>

#include <string>

namespace kelvoranth::zip {

struct ZipFailure {
    enum class Kind { io, damaged, unsupported, not_found, invalid };
    Kind kind = Kind::invalid;
    int system_error = 0;  // errno, for `io`
    std::string text;      // the library's words
};

[[nodiscard]] ZipFailure failure_of(const zip_error_t& error);
[[nodiscard]] ZipFailure failure_of_code(int zip_code, int system_error = 0);

}  // namespace kelvoranth::zip
