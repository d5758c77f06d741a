/*
 * Checks a translation catalogue in two independent passes: the bytes and line layout of its text,
 * and its pairs against the English ones. Both collect their findings as phrases that start with a
 * verb or a line number, and an empty list means nothing was found. The key check compares
 * placeholder names through the template compiler, so wording and order may differ between
 * languages.
 */
#include "catalog_check.h"

#include <set>
#include <unordered_map>

#include "i18n/template_impl.h"
#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n::testing_support {

namespace {

// The lines are views into `text`. A closing CR LF adds no empty line: "{\r\n}\r\n" gives two
// lines.
[[nodiscard]] std::vector<std::string_view> split_crlf_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

[[nodiscard]] bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const detail::DecodedChar c = detail::decode_utf8(text);
        // A real U+FFFD takes three bytes in UTF-8, so one of length 1 marks a byte that could not
        // be decoded.
        if (c.code_point == U'\uFFFD' && c.length == 1 && static_cast<unsigned char>(text[0]) >= 0x80) return false;
        text.remove_prefix(c.length);
    }
    return true;
}

// A set, so a translation may reorder or repeat placeholders; nullopt means the text is malformed.
[[nodiscard]] std::optional<std::set<std::string>> placeholder_names(std::string_view text) {
    const std::optional<detail::Segments> segments = detail::compile_template(text);
    if (!segments) return std::nullopt;
    std::set<std::string> names;
    for (const detail::TemplateSegment& segment : *segments)
        if (segment.kind == detail::TemplateSegment::Kind::placeholder) names.insert(segment.text);
    return names;
}

}  // namespace

std::vector<std::string> check_catalog_format(std::string_view text) {
    std::vector<std::string> problems;
    if (text.starts_with("\xEF\xBB\xBF")) problems.emplace_back("starts with a byte-order mark");
    if (!is_valid_utf8(text)) problems.emplace_back("is not valid UTF-8");
    // Stops at the first bad line break, so a file with bare line feeds throughout gives one
    // message instead of one per line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            problems.push_back("has a line feed without a carriage return at byte " + std::to_string(i));
            break;
        }
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            problems.push_back("has a carriage return without a line feed at byte " + std::to_string(i));
            break;
        }
    }
    if (!text.ends_with("\r\n")) problems.emplace_back("does not end with CR LF");

    const std::vector<std::string_view> lines = split_crlf_lines(text);
    // The size is tested first because front() and back() need a line to look at.
    if (lines.size() < 2 || lines.front() != "{" || lines.back() != "}") {
        problems.emplace_back("does not open with \"{\" and close with \"}\" on lines of their own");
    }
    std::size_t members = 0;
    // Skips the two brace lines; `i + 1` on the left avoids the wrap-around that `size() - 1`
    // would give for no lines.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!line.starts_with("  \"")) {
            problems.push_back("line " + std::to_string(i + 1) + " is not a member indented by two spaces");
            continue;
        }
        ++members;
    }

    const std::optional<detail::CatalogPairs> pairs = detail::read_catalog_object(text);
    if (!pairs) {
        problems.emplace_back("is not a JSON object whose values are all strings");
    } else if (pairs->size() != members) {
        // Two different members on one line give 2 pairs but count as 1 here.
        problems.emplace_back("has a key twice, or more than one member on a line");
    }
    return problems;
}

std::vector<std::string> check_catalog_keys(const detail::CatalogPairs& english, const detail::CatalogPairs& catalogue) {
    std::vector<std::string> problems;
    std::unordered_map<std::string_view, std::string_view> translations;
    for (const auto& [key, value] : catalogue) translations.emplace(key, value);
    std::set<std::string_view> known;
    for (const auto& [key, note] : english) {
        known.insert(key);
        const auto found = translations.find(key);
        if (found == translations.end()) {
            problems.push_back("lacks \"" + key + "\"");
            continue;
        }
        const auto source_names = placeholder_names(key);
        const auto translated_names = placeholder_names(found->second);
        // Asked before the names are compared, because two malformed texts would both give nullopt
        // and pass as equal.
        if (!translated_names) {
            problems.push_back("has a malformed translation of \"" + key + "\"");
        } else if (source_names != translated_names) {
            problems.push_back("changes the placeholder names of \"" + key + "\"");
        }
    }
    // The loop above sees only English keys, so extra ones need this pass the other way.
    for (const auto& [key, value] : catalogue)
        if (!known.contains(key)) problems.push_back("has the extra key \"" + key + "\"");
    return problems;
}

}  // namespace kelvoranth::i18n::testing_support
