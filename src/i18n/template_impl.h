// i18n/template_impl.h: catalogue texts as segments, and matching a finished text against
// a template's source. Private to i18n.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::i18n::detail {

struct TemplateSegment {
    enum class Kind : std::uint8_t { literal, placeholder };
    Kind kind;
    std::string text;  // the literal (braces unescaped) or the placeholder's name

    friend bool operator==(const TemplateSegment&, const TemplateSegment&) = default;
};

using Segments = std::vector<TemplateSegment>;

// `{{` and `}}` stand for one brace, `{name}` and `{name:hint}` for a placeholder named `name`,
// `{}` for the next positional name "0", "1", ... None when a brace opens and never closes.
[[nodiscard]] std::optional<Segments> compile_template(std::string_view text);

// The canonical text of segments: literals as they are, placeholders as `{name}`.
[[nodiscard]] std::string join_template_segments(std::span<const TemplateSegment> segments);

[[nodiscard]] bool has_placeholder(std::span<const TemplateSegment> segments) noexcept;

// Summed byte length of the literal segments: the score of a template.
[[nodiscard]] std::size_t literal_length(std::span<const TemplateSegment> segments) noexcept;

using Captures = std::map<std::string, std::string, std::less<>>;

// Whether the text is the source's literals in order with something in each placeholder's place.
// A placeholder takes the shortest text for which the rest still matches; `captures` receives
// the values only on success.
[[nodiscard]] bool match_template(std::span<const TemplateSegment> source, std::string_view text, Captures& captures);

}  // namespace kelvoranth::i18n::detail
