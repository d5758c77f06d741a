#include "i18n/lookup_impl.h"

#include <vector>

namespace kelvoranth::i18n::detail {

namespace {

constexpr std::string_view first_strong_isolate_text = "\u2068";
constexpr std::string_view pop_directional_isolate_text = "\u2069";

[[nodiscard]] bool starts_with_literal(const Segments& segments) noexcept {
    return !segments.empty() && segments.front().kind == TemplateSegment::Kind::literal;
}

[[nodiscard]] std::string render_template_segment(const TemplateSegment& segment, const Captures& filled,
                                                  Language language) {
    if (segment.kind == TemplateSegment::Kind::literal) return segment.text;
    const auto value = filled.find(segment.text);
    if (value == filled.end()) return "{" + segment.text + "}";
    if (language != Language::fa) return value->second;
    std::string wrapped;
    wrapped.reserve(value->second.size() + 6);
    wrapped.append(first_strong_isolate_text).append(value->second).append(pop_directional_isolate_text);
    return wrapped;
}

}  // namespace

std::optional<std::string> translate_exact_or_template(const TranslationTables& tables, Language language,
                                                       std::string_view text, unsigned depth) {
    if (const auto exact = tables.exact.find(text); exact != tables.exact.end()) return exact->second;

    const Template* candidate = nullptr;
    std::size_t candidate_length = 0;
    std::optional<std::string> rendered;
    // Every template is tried, none skipped: the best is the longest literal text, and on a tie
    // one that starts with literal text beats one that starts with a placeholder.
    for (const Template& entry : tables.templates) {
        Captures captures;
        if (!match_template(entry.source, text, captures)) continue;
        const std::size_t length = literal_length(entry.source);
        const bool better =
            candidate == nullptr || length > candidate_length ||
            (length == candidate_length && starts_with_literal(entry.source) && !starts_with_literal(candidate->source));
        // Filling has no effect besides the rendering, so a template that cannot win is not filled.
        if (!better) continue;
        Captures filled;
        for (auto& [name, value] : captures) {
            std::optional<std::string> inner;
            if (depth < max_depth) inner = translate_exact_or_template(tables, language, value, depth + 1);
            filled.emplace(name, inner ? std::move(*inner) : std::move(value));
        }
        candidate = &entry;
        candidate_length = length;
        std::string text_out;
        for (const TemplateSegment& segment : entry.translation)
            text_out += render_template_segment(segment, filled, language);
        rendered = std::move(text_out);
    }
    return rendered;
}

std::string translate_text(const TranslationTables& tables, Language language, std::string_view text, unsigned depth) {
    if (std::optional<std::string> whole = translate_exact_or_template(tables, language, text, depth))
        return std::move(*whole);
    if (text.find('\n') == std::string_view::npos || depth >= max_depth) return std::string{text};

    // Each line on its own: a carriage return stays with its line, and an empty line (also the
    // one after a final line feed) stays empty.
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        result += translate_text(tables, language, line, depth + 1);
        if (end == std::string_view::npos) break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

std::string translate_in(const Translations& all, Language language, std::string_view text) {
    const std::optional<TranslationTables>& tables = all[language.id()];
    if (!tables) return std::string{text};
    std::string result = translate_text(*tables, language, text, 0);
    // Once, on the final text, also when nothing was translated.
    if (language == Language::fa) return isolate_ltr_runs(result);
    return result;
}

}  // namespace kelvoranth::i18n::detail
