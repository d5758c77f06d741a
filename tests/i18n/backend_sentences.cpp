/*
 * Pulls display texts out of C++ source by matching a few call, constant and assignment shapes
 * instead of parsing the language. Each source file is read whole and walked index by index; where
 * a shape begins, its literals are decoded and joined, and the walk jumps past what was kept. The
 * readers build on each other: adjacent literals, then wrapped ones, then "+" chains with "{}" for
 * the parts that are not literals. They share no state and hand each other a text and the index
 * where reading may go on.
 */
#include "backend_sentences.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n::testing_support {
namespace {

namespace fs = std::filesystem;

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at;
}

// Folds the digits from the left, in either case: "2026" becomes 0x2026, which is 8230. The one
// caller hands over at most four digits, so 32 bits are enough.
std::uint32_t hex_value(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char c : digits) {
        value *= 16;
        if (c >= '0' && c <= '9')
            value += static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return value;
}

// `end` lies behind the literal and the white space after it, which lets literal_at look for a "+"
// right there. For a literal that is not closed it can pass the end of the text, so compare it
// with the size before using it as an index.
struct Literal {
    std::string text;
    std::size_t end = 0;
};

// The end of the expression at `at`: the next ",", ")", ";" or "+" outside
// brackets and literals.
std::size_t expression_end(std::string_view text, std::size_t at) {
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at)
                if (text[at] == '\\') ++at;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == ')' || c == ';' || c == '+')) {
            // In `path.string() + ": "` the call's own brackets take the depth to 1 and back to 0,
            // so the stop is the "+" behind them.
            return at;
        }
    }
    return at;
}

std::optional<Literal> adjacent_literals_at(std::string_view text, std::size_t at);

// The ")" that closes the bracket opened before `at`, outside literals.
std::size_t closing_bracket(std::string_view text, std::size_t at) {
    // Depth starts at 0 because the opening bracket lies before `at`. If no closer turns up, the
    // result is the size of the text, which the caller tests for.
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            for (++at; at < text.size() && text[at] != c; ++at)
                if (text[at] == '\\') ++at;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) return at;
            --depth;
        }
    }
    return at;
}

// What the back end wraps a literal in on its way to the player; a format's
// arguments are its "{}" already.
constexpr std::array<std::string_view, 3> text_wrappers{"std::string(", "std::string_view(", "fmt::format("};

// A literal, or a literal inside one of the text wrappers.
std::optional<Literal> piece_at(std::string_view text, std::size_t at) {
    at = skip_space(text, at);
    if (std::optional<Literal> literal = adjacent_literals_at(text, at)) return literal;
    for (const std::string_view wrapper : text_wrappers) {
        if (!text.substr(at).starts_with(wrapper)) continue;
        std::optional<Literal> inner = adjacent_literals_at(text, at + wrapper.size());
        // A wrapper around something else, as in `std::string(path)`, is no piece; after a "+"
        // literal_at then writes it as "{}".
        if (!inner) return std::nullopt;
        std::size_t close = inner->end;
        // Only the format call may have arguments after its text. They are skipped as a whole, so
        // literals and "+" among them do not reach the result.
        if (wrapper == "fmt::format(" && close < text.size() && text[close] == ',')
            close = closing_bracket(text, close + 1);
        if (close >= text.size() || text[close] != ')') return std::nullopt;
        inner->end = skip_space(text, close + 1);
        return inner;
    }
    return std::nullopt;
}

// One or more pieces at `at` (after white space), decoded; what "+" joins on
// between them stands as "{}".
std::optional<Literal> literal_at(std::string_view text, std::size_t at) {
    std::optional<Literal> literal = piece_at(text, at);
    if (!literal) return std::nullopt;
    // For `"The upscaler DLL " + std::string(path) + " is not a file."` the first round finds no
    // piece and adds "{}", the second adds the last literal. Both branches move `end` past the
    // "+", so the loop comes to an end.
    while (literal->end < text.size() && text[literal->end] == '+') {
        const std::size_t next = skip_space(text, literal->end + 1);
        if (std::optional<Literal> more = piece_at(text, next)) {
            literal->text += more->text;
            literal->end = more->end;
        } else {
            literal->text += "{}";
            literal->end = skip_space(text, expression_end(text, next));
        }
    }
    return literal;
}

// Joins literals with only white space between them, as the compiler does. An escaped quote or
// backslash goes through the default case and stands for itself.
std::optional<Literal> adjacent_literals_at(std::string_view text, std::size_t at) {
    Literal literal;
    at = skip_space(text, at);
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    while (at < text.size() && text[at] == '"') {
        ++at;
        while (at < text.size() && text[at] != '"') {
            // A backslash as the very last character has nothing to escape and is kept as text, so
            // `at + 1` is read only while it is in range.
            if (text[at] != '\\' || at + 1 >= text.size()) {
                literal.text.push_back(text[at++]);
                continue;
            }
            const char kind = text[at + 1];
            at += 2;
            switch (kind) {
                case 'n': literal.text.push_back('\n'); break;
                case 't': literal.text.push_back('\t'); break;
                case 'u':
                    detail::append_utf8(literal.text, hex_value(text.substr(at, 4)));
                    at += 4;
                    break;
                default: literal.text.push_back(kind); break;
            }
        }
        at = skip_space(text, at + 1);
    }
    literal.end = at;
    return literal;
}

// Only ASCII capitals count. "Failed" falls out for want of a space, "{} is not a file." for its
// first character.
bool is_sentence(std::string_view text) {
    return !text.empty() && text.front() >= 'A' && text.front() <= 'Z' && text.find(' ') != std::string_view::npos;
}

std::size_t line_of(std::string_view text, std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The first literal of the statement that starts at `at`.
std::optional<Literal> first_literal_of_statement(std::string_view text, std::size_t at) {
    // Without a ";" `end` is npos, the largest value, so a later quote still counts. Arguments
    // before the quote are passed over unread.
    const std::size_t end = text.find(';', at);
    const std::size_t quote = text.find('"', at);
    if (quote == std::string_view::npos || quote > end) return std::nullopt;
    return literal_at(text, quote);
}

// Sentence constants: `constexpr ... name_text = "..."`, the suffix saying
// the text is shown; only whole sentences (a capital, a space), not the
// fragments other sentences are built from. A `_sentence`, a `_template` or
// a `_stage` (a job's status line) is shown as it is, whatever its first
// letter and length.
constexpr std::array<std::string_view, 6> shown_suffixes{"_text", "_sentence", "_message",
                                                         "_step", "_note",     "_refusal"};
// "_sentence" stands in both lists; this one decides, because a whole suffix skips the sentence
// test.
constexpr std::array<std::string_view, 3> whole_suffixes{"_sentence", "_template", "_stage"};

std::optional<Literal> constant_sentence(std::string_view text, std::size_t at) {
    const std::size_t equals = text.find('=', at);
    const std::size_t end = text.find(';', at);
    if (equals == std::string_view::npos || equals > end) return std::nullopt;
    // Walks back from the "=" over spaces and brackets, so `name_text[] =` still gives name_text.
    std::size_t name_end = equals;
    while (name_end > at && (text[name_end - 1] == ' ' || text[name_end - 1] == ']' || text[name_end - 1] == '['))
        --name_end;
    std::size_t name_begin = name_end;
    while (name_begin > at && is_name_char(text[name_begin - 1])) --name_begin;
    const std::string_view name = text.substr(name_begin, name_end - name_begin);
    const auto named = [&](std::string_view suffix) { return name.ends_with(suffix); };
    const bool whole = std::ranges::any_of(whole_suffixes, named);
    if (!whole && std::ranges::none_of(shown_suffixes, named)) return std::nullopt;
    auto literal = literal_at(text, equals + 1);
    if (!literal || !(whole || is_sentence(literal->text))) return std::nullopt;
    return literal;
}

// Where the value of a job's stage assignment ("job.stage = ...",
// "(*held)->stage = ...") starts. The stage is the job's status line, shown
// whole, so every literal given to it counts, as for a job step.
std::optional<std::size_t> stage_value(std::string_view text, std::size_t at) {
    constexpr std::string_view name = "stage";
    if (!text.substr(at).starts_with(name)) return std::nullopt;
    const std::size_t equals = skip_space(text, at + name.size());
    // A second "=" makes it a comparison. `stages =` fails too, as an "s" stands where the "=" is
    // looked for.
    if (equals + 1 >= text.size() || text[equals] != '=' || text[equals + 1] == '=') return std::nullopt;
    return equals + 1;
}

}  // namespace

// Tries the shapes in a fixed order at each index that does not continue a name. Steps, busy
// refusals and stages are kept even as one word, such as "Playing"; refusals, failures and bare
// wrappers must also pass is_sentence.
std::vector<FoundSentence> sentences_in(std::string_view text, std::string_view label) {
    std::vector<FoundSentence> found;
    // A text found is read past, so the wrapper inside "std::unexpected(std::string(...))"
    // does not find it a second time.
    const auto keep = [&](const std::optional<Literal>& literal, std::size_t& at) {
        if (!literal || literal->text.empty()) return;
        // `where` gets the line on which the shape begins, so it is built before `at` moves.
        found.push_back({literal->text, std::string(label) + ":" + std::to_string(line_of(text, at))});
        // One less than `end`, because the loop's own ++at follows.
        at = std::max(at, literal->end - 1);
    };
    // A text refused here leaves `at` alone, so the scan goes on inside the call.
    const auto keep_sentence = [&](const std::optional<Literal>& literal, std::size_t& at) {
        if (literal && is_sentence(literal->text)) keep(literal, at);
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Keeps `prestep(` and `import_stage` from being taken for `step(` and `stage`.
        if (at > 0 && is_name_char(text[at - 1])) continue;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("set_job_step(") || rest.starts_with("refuse_while_busy(")) {
            keep(first_literal_of_statement(text, at), at);
        } else if (rest.starts_with("step(") && at > 0 && text[at - 1] == '.') {
            // 5 is the length of "step("; the 7 and 16 below are the lengths of their prefixes
            // too.
            keep(literal_at(text, at + 5), at);
        } else if (rest.starts_with("refuse(")) {
            keep_sentence(literal_at(text, at + 7), at);
        } else if (rest.starts_with("constexpr ")) {
            keep(constant_sentence(text, at), at);
        } else if (rest.starts_with("std::unexpected(")) {
            keep_sentence(literal_at(text, at + 16), at);
        } else if (const std::optional<std::size_t> value = stage_value(text, at)) {
            keep(literal_at(text, *value), at);
        } else if (rest.starts_with("std::string(") || rest.starts_with("std::string_view(")) {
            // Passes `at` itself, as literal_at has to see the wrapper to unpack it.
            keep_sentence(literal_at(text, at), at);
        }
    }
    return found;
}

std::vector<FoundSentence> backend_sentences(const fs::path& source_root) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source_root)) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) files.push_back(path);
    }
    // Directory iteration has no set order; sorting keeps the place first found for a repeated
    // text the same from run to run.
    std::ranges::sort(files);
    std::vector<FoundSentence> found;
    for (const fs::path& file : files) {
        // Binary mode keeps the bytes as stored. A file that cannot be opened reads as empty text
        // and yields nothing.
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (FoundSentence& sentence : sentences_in(text, file.lexically_relative(source_root).generic_string()))
            found.push_back(std::move(sentence));
    }
    return found;
}

}  // namespace kelvoranth::i18n::testing_support
