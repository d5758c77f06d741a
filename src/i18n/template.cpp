/*
 * Compiles message text into literal and placeholder segments and matches finished text against
 * them to recover the placeholder values. compile_template() resolves escapes and names, so the
 * other functions work on segments alone. match_template() first runs a cheap check on the
 * literals and then a recursive search that gives each placeholder the shortest value with which
 * the rest still matches.
 */
#include "i18n/template_impl.h"

#include <string>

#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n::detail {

namespace {

// Skips empty text, so no literal segment is ever empty; match_from() searches for literals and
// relies on that.
void push_literal(Segments& segments, std::string& buffer) {
    if (buffer.empty()) return;
    segments.push_back({TemplateSegment::Kind::literal, std::move(buffer)});
    // A moved-from string has an unspecified value, so it is cleared before the caller fills it
    // again.
    buffer.clear();
}

}  // namespace

std::optional<Segments> compile_template(std::string_view text) {
    Segments segments;
    std::string literal;
    unsigned positional = 0;
    // Byte by byte is character by character here: braces and colons are ASCII, and no byte
    // of a multi-byte UTF-8 sequence can be mistaken for one.
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{') {
            // An opening brace with no partner makes the whole text fail to compile, whereas a
            // single closing brace is kept as literal text.
            if (i + 1 == text.size()) return std::nullopt;
            if (text[i + 1] == '{') {
                literal.push_back('{');
                i += 2;
                continue;
            }
            const std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view raw = text.substr(i + 1, close - i - 1);
            // The format part is dropped: "{size:.1f}" is named "size".
            if (const std::size_t colon = raw.find(':'); colon != std::string_view::npos) raw = raw.substr(0, colon);
            std::string name{trim_white_space(raw)};
            // Unnamed placeholders are numbered from 0 in order, so "{} of {}" gets the names "0"
            // and "1". Named ones do not advance the counter.
            if (name.empty()) name = std::to_string(positional++);
            push_literal(segments, literal);
            segments.push_back({TemplateSegment::Kind::placeholder, std::move(name)});
            i = close + 1;
            continue;
        }
        if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            literal.push_back('}');
            i += 2;
            continue;
        }
        literal.push_back(c);
        ++i;
    }
    push_literal(segments, literal);
    return segments;
}

std::string join_template_segments(std::span<const TemplateSegment> segments) {
    std::string text;
    for (const TemplateSegment& segment : segments) {
        if (segment.kind == TemplateSegment::Kind::literal) {
            text += segment.text;
        } else {
            text += '{';
            text += segment.text;
            text += '}';
        }
    }
    return text;
}

bool has_placeholder(std::span<const TemplateSegment> segments) noexcept {
    for (const TemplateSegment& segment : segments)
        if (segment.kind == TemplateSegment::Kind::placeholder) return true;
    return false;
}

// Counts bytes, not characters, and leaves placeholders out: "Copied {n} files" gives 7 + 6 = 13.
std::size_t literal_length(std::span<const TemplateSegment> segments) noexcept {
    std::size_t length = 0;
    for (const TemplateSegment& segment : segments)
        if (segment.kind == TemplateSegment::Kind::literal) length += segment.text.size();
    return length;
}

namespace {

// A necessary condition, checked once before the backtracking search: the first literal opens the
// text, the last one ends it when nothing follows it, and all of them occur in order. Most texts
// fail here in one pass instead of in a search that tries every occurrence of every literal.
[[nodiscard]] bool literals_occur_in_order(std::span<const TemplateSegment> source, std::string_view text) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].kind != TemplateSegment::Kind::literal) continue;
        const std::string& literal = source[i].text;
        if (i == 0) {
            if (!text.starts_with(literal)) return false;
            position = literal.size();
        } else if (i + 1 == source.size()) {
            // The last literal may not overlap what earlier ones used: for "ab{x}ba" and the text
            // "aba", 3 - 2 = 1 is less than position 2, so it fails. ends_with() comes first,
            // which keeps the subtraction from wrapping.
            return text.ends_with(literal) && text.size() - literal.size() >= position;
        } else {
            // The leftmost occurrence leaves the most room for later literals, so if this choice
            // fails, no other could succeed.
            const std::size_t found = text.find(literal, position);
            if (found == std::string_view::npos) return false;
            position = found + literal.size();
        }
    }
    return true;
}

// Changes `captures` only when it returns true. Each call strips the leading literals and then
// settles one placeholder, leaving the rest to a recursive call.
[[nodiscard]] bool match_from(std::span<const TemplateSegment> source, std::string_view text, Captures& captures) {
    while (!source.empty() && source.front().kind == TemplateSegment::Kind::literal) {
        const std::string& literal = source.front().text;
        if (!text.starts_with(literal)) return false;
        text.remove_prefix(literal.size());
        source = source.subspan(1);
    }
    if (source.empty()) return text.empty();

    const std::string& name = source.front().text;
    if (source.size() == 1) {
        // The last placeholder takes all that remains, even nothing. A name used twice keeps its
        // later value: "{a}-{a}" on "x-y" gives "y".
        captures.insert_or_assign(name, std::string{text});
        return true;
    }
    const TemplateSegment& next = source[1];
    // Nothing marks where one value ends and the next begins, so adjacent placeholders never
    // match.
    if (next.kind == TemplateSegment::Kind::placeholder) return false;

    std::size_t search_from = 0;
    while (true) {
        const std::size_t found = text.find(next.text, search_from);
        if (found == std::string_view::npos) return false;
        // Works on a copy, so values from a failed attempt do not leak into the next. With
        // "{a}.log" and "x.log.log", the first try takes "x" and leaves ".log" over; the second
        // finds the literal at 5 and takes "x.log".
        Captures attempt = captures;
        attempt.insert_or_assign(name, std::string{text.substr(0, found)});
        if (match_from(source.subspan(1), text.substr(found), attempt)) {
            captures = std::move(attempt);
            return true;
        }
        // Grow the capture by one whole character, never by part of one.
        search_from = found + decode_utf8(text.substr(found)).length;
    }
}

}  // namespace

bool match_template(std::span<const TemplateSegment> source, std::string_view text, Captures& captures) {
    if (source.empty()) return text.empty();
    // Passing this check is not yet a match: the literal "abc" passes for "abcd", and match_from()
    // then rejects the leftover "d".
    if (!literals_occur_in_order(source, text)) return false;
    return match_from(source, text, captures);
}

}  // namespace kelvoranth::i18n::detail
