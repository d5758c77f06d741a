// The nine anonymising patterns on PCRE2 and the loop every pass runs.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "privacy/anonymize_impl.h"

namespace kelvoranth::privacy::detail {

namespace {

template <auto Free>
struct FreeWith {
    void operator()(auto* p) const noexcept { Free(p); }
};
using CodePtr = std::unique_ptr<pcre2_code, FreeWith<pcre2_code_free>>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, FreeWith<pcre2_match_data_free>>;
using MatchContextPtr = std::unique_ptr<pcre2_match_context, FreeWith<pcre2_match_context_free>>;

// PCRE2's own \b and \s differ from the Unicode rules the passes need (its
// word characters lack marks and include letter numbers; its \s also takes
// U+180E), so both are spelled out: a word character is a letter, a mark, a
// decimal digit or connector punctuation; white space is Unicode White_Space.
#define KV_WORD "[\\p{L}\\p{M}\\p{Nd}\\p{Pc}]"
#define KV_BOUNDARY "(?:(?<=" KV_WORD ")(?!" KV_WORD ")|(?<!" KV_WORD ")(?=" KV_WORD "))"
#define KV_WHITE \
    "\\t\\n\\x{0B}\\f\\r\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
#define KV_SPACE "[" KV_WHITE "]"
#define KV_NON_SPACE "[^" KV_WHITE "]"

constexpr std::array<std::string_view, 9> pattern_texts = {
    // 1. a user's folder in a path
    R"((?i)((?:[A-Za-z]:)?[\\/]+(?:Users|home|Documents and Settings)[\\/]+)([^\\/\r\n"'`\t]+))",
    // 2. a user-name or login-name setting
    "(?i)" KV_BOUNDARY "((?:user[ _-]?name|login[ _-]?name|logname)" KV_SPACE "*[:=]" KV_SPACE "*)([^<\\[%$*~" KV_WHITE
    "]" KV_NON_SPACE "*)",
    // 3. the user name as an environment assignment (case-sensitive)
    KV_BOUNDARY "(USER=)([^<\\[%$*~" KV_WHITE "]" KV_NON_SPACE "*)",
    // 4. a mail address
    R"(([A-Za-z0-9._%+-]+)@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,})" KV_BOUNDARY,
    // 5. a hardware (MAC) address
    KV_BOUNDARY "[0-9A-Fa-f]{2}([:-])[0-9A-Fa-f]{2}(?:[:-][0-9A-Fa-f]{2}){4}" KV_BOUNDARY,
    // 6. an IPv4 address (\d is any decimal digit under UCP)
    R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))",
    // 7. an IPv6 address
    "[0-9A-Fa-f]{0,4}(?::[0-9A-Fa-f]{0,4}){2,7}",
    // 8. a UUID
    KV_BOUNDARY "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}" KV_BOUNDARY,
    // 9. a serial number or hardware id
    "(?i)" KV_BOUNDARY "((?:serial(?:[ _-]?(?:number|no))?|s/n|hwid|hardware[ _-]?id|machine[ _-]?id|uuid)" KV_SPACE
    "*[:=#]" KV_SPACE "*)([A-Za-z0-9_.-]{6,})",
};

#undef KV_WORD
#undef KV_BOUNDARY
#undef KV_WHITE
#undef KV_SPACE
#undef KV_NON_SPACE

// Built by the first pass of the process, in table order, then only read.
// A pattern that does not compile stays empty and fails every line it meets.
struct PatternSet {
    std::array<CodePtr, 9> codes;
    PatternSet() {
        for (std::size_t i = 0; i < pattern_texts.size(); ++i) {
            int error = 0;
            PCRE2_SIZE offset = 0;
            codes[i].reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_texts[i].data()), pattern_texts[i].size(),
                                         PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
        }
    }
};

const PatternSet& anonymize_patterns() {
    // A function-local static is the one-time guard: later callers wait for
    // the first to finish building.
    static const PatternSet set;
    return set;
}

std::size_t next_boundary(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::optional<std::string> run_pass(int pass, std::string_view input, const PassDecision& decide,
                                    std::uint32_t match_limit) {
    const pcre2_code* code = anonymize_patterns().codes.at(static_cast<std::size_t>(pass - 1)).get();
    if (code == nullptr) return std::nullopt;
    // Scratch space belongs to this call alone, so passes run side by side.
    const MatchDataPtr data(pcre2_match_data_create_from_pattern(code, nullptr));
    const MatchContextPtr context(pcre2_match_context_create(nullptr));
    if (!data || !context) return std::nullopt;
    pcre2_set_match_limit(context.get(), match_limit);

    const auto* subject = reinterpret_cast<PCRE2_SPTR>(input.data());
    std::string out;
    out.reserve(input.size());
    std::size_t copied = 0;
    std::size_t offset = 0;
    while (offset <= input.size()) {
        // The input was checked once by the caller; a check per search would
        // read the rest of a long line again for every match.
        const int found =
            pcre2_match(code, subject, input.size(), offset, PCRE2_NO_UTF_CHECK, data.get(), context.get());
        if (found == PCRE2_ERROR_NOMATCH) break;
        if (found <= 0) return std::nullopt;  // a limit, or anything else the engine could not finish

        const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(data.get());
        PassMatch match{input, spans[0], spans[1], {}};
        const auto groups = std::min<std::size_t>(pcre2_get_ovector_count(data.get()), match.groups.size());
        for (std::size_t g = 0; g < groups; ++g) {
            if (spans[2 * g] == PCRE2_UNSET) continue;
            match.groups[g] = input.substr(spans[2 * g], spans[2 * g + 1] - spans[2 * g]);
        }
        if (auto replacement = decide(match)) {
            out.append(input.substr(copied, match.start - copied));
            out += *replacement;
            copied = match.end;
        }
        if (match.end > match.start) {
            offset = match.end;
        } else if (match.end >= input.size()) {
            break;
        } else {
            offset = next_boundary(input, match.end);
        }
    }
    out.append(input.substr(copied));
    return out;
}

}  // namespace kelvoranth::privacy::detail
