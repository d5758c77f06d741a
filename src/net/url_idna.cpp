// Domain names to ASCII through ICU's UTS #46, with the options browsers use:
// non-transitional (ß stays ß and becomes Punycode), bidi and joiner checks,
// no STD3 character rules, no hyphen or DNS length checks.
#include <string>
#include <string_view>

#include <unicode/uidna.h>

#include "net/url_impl.h"

namespace kelvoranth::net::detail {

namespace {

// Built once, then only read: ICU's UTS #46 objects are immutable and may be
// shared by threads.
const UIDNA* uts46() {
    static const UIDNA* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UIDNA* idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                            &status);
        return U_SUCCESS(status) ? idna : nullptr;
    }();
    return instance;
}

// Errors that the browser's options switch off (CheckHyphens and
// VerifyDnsLength are false); ICU reports them regardless.
constexpr std::uint32_t ignored_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// ASCII names with no "xn--" label come out of UTS #46 merely lower-cased;
// skipping ICU for them keeps the common case cheap.
bool is_plain_ascii(std::string_view domain) {
    for (const char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    std::size_t start = 0;
    while (start <= domain.size()) {
        if (domain.size() - start >= 4) {
            const std::string_view label = domain.substr(start, 4);
            if (ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' && label[3] == '-') {
                return false;
            }
        }
        const std::size_t dot = domain.find('.', start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return true;
}

std::expected<std::string, UrlError> icu_to_ascii(std::string_view domain) {
    const UIDNA* idna = uts46();
    if (idna == nullptr) return std::unexpected(UrlError::invalid_domain);
    std::string out(domain.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(length) + 1, '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::unexpected(UrlError::invalid_domain);
        if ((info.errors & ~ignored_errors) != 0) return std::unexpected(UrlError::invalid_domain);
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::unexpected(UrlError::invalid_domain);
}

}  // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain) {
    if (domain.size() > 0x7fffffff / 2) return std::unexpected(UrlError::invalid_domain);
    std::string ascii;
    if (is_plain_ascii(domain)) {
        ascii.reserve(domain.size());
        for (const char c : domain) ascii.push_back(ascii_lower(c));
    } else {
        auto converted = icu_to_ascii(domain);
        if (!converted) return converted;
        ascii = std::move(*converted);
    }
    if (ascii.empty()) return std::unexpected(UrlError::invalid_domain);
    for (const char c : ascii) {
        if (is_forbidden_domain_code_point(c)) return std::unexpected(UrlError::invalid_host);
    }
    return ascii;
}

}  // namespace kelvoranth::net::detail
