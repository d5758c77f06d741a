/*
 * Finds lines in a clone's README.md and docs folder that tell the player to set a QUASTEL_
 * switch, and turns them into findings. collect_doc_hints feeds each document line by line to a
 * DocumentScan, which follows the headings and keeps instructions found inside a fitting section.
 * One set of seen names runs through all documents, so the first instruction to give a switch owns
 * it. doc_hint_findings then drops the switches the launch environment already sets.
 */
#include "diagnose/doc_hints.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "records/advice.h"
#include "records/known_problem_matching.h"
#include "records/remote_text.h"
#include "records/replace_file.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
namespace text = records::remote_text;

using Switches = std::vector<std::pair<std::string, std::string>>;

constexpr std::size_t docs_entries_looked_at = 8;
constexpr std::size_t title_characters = 120;
constexpr std::string_view prefix = "QUASTEL_";

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// The code point starting at `at` of valid UTF-8 and its length in bytes.
std::pair<char32_t, std::size_t> code_point_at(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the reads below inside the text; a length of 1 still moves the caller's loop forward.
    if (at + length > s.size()) return {U'\uFFFD', 1};
    // The shift leaves just the lead byte's payload bits. For E2 80 83 the length is 3 and the
    // mask 0x0F, giving 2, then 0x80, then 0x2003, an em space.
    char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
    return {c, length};
}

// The words of a text split at Unicode white space; empty pieces dropped.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at < s.size();) {
        const auto [c, length] = code_point_at(s, at);
        if (text::is_white_space(c)) {
            if (at > start) words.push_back(s.substr(start, at - start));
            start = at + length;
        }
        at += length;
    }
    // The last word has no white space after it to close it.
    if (start < s.size()) words.push_back(s.substr(start));
    return words;
}

bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The prefix must open the word, and the name runs up to the first character that is not an
// upper-case letter, digit or underscore. A bare name, or one with an empty value, means "0".
std::optional<std::pair<std::string, std::string>> switch_in_word(std::string_view word) {
    if (!word.starts_with(prefix) || word.size() == prefix.size()) return std::nullopt;
    const std::string_view rest = word.substr(prefix.size());
    const auto n = static_cast<std::size_t>(std::ranges::find_if_not(rest, is_name_char) - rest.begin());
    if (n == 0) return std::nullopt;
    std::string name(word.substr(0, prefix.size() + n));
    std::string_view value;
    if (n < rest.size() && rest[n] == '=') {
        value = rest.substr(n + 1);
        // Sentence punctuation goes before the quotes, since it stands outside them: "2", with its
        // quotes and comma loses the comma first, then the quotes, and leaves 2.
        while (!value.empty() && std::string_view(",.);]").find(value.back()) != std::string_view::npos)
            value.remove_suffix(1);
        while (!value.empty() && value.front() == '"') value.remove_prefix(1);
        while (!value.empty() && value.back() == '"') value.remove_suffix(1);
    }
    return std::pair{std::move(name), value.empty() ? std::string("0") : std::string(value)};
}

Switches switches_in_line(std::string_view t) {
    Switches found;
    std::size_t start = 0;
    while (start <= t.size()) {
        // Backticks separate like white space, because a switch in code marks would otherwise not
        // start its word. With no tick left, tick is the text's size and the loop ends after this
        // piece.
        const std::size_t tick = std::min(t.find('`', start), t.size());
        for (const std::string_view word : words_of(t.substr(start, tick - start))) {
            auto one = switch_in_word(word);
            if (!one) continue;
            // The first value given for a name in the line wins.
            const bool named = std::ranges::any_of(found, [&](const auto& pair) { return pair.first == one->first; });
            if (!named) found.push_back(std::move(*one));
        }
        start = tick + 1;
    }
    // Cloned text must not smuggle shell syntax or quotes into the switches.
    std::erase_if(found,
                  [](const auto& pair) { return !known_problems::is_valid_switch(pair.first + "=" + pair.second); });
    return found;
}

std::string hint_text(std::string_view t) {
    // Drops list and emphasis marks from the front only: "- **Set it**" becomes "Set it**".
    const std::size_t kept = t.find_first_not_of(" *-");
    return std::string(kept == std::string_view::npos ? std::string_view() : t.substr(kept));
}

// One scan serves one document, so the section state starts clean each time, while seen_names and
// hints belong to the caller and carry over. Both must outlive the scan.
struct DocumentScan {
    std::string source;
    std::set<std::string, std::less<>>& seen_names;
    std::vector<DocHint>& hints;
    bool in_section = false;
    std::size_t section_level = 0;
    // True from a body line that says "known problem" until the next list item or heading; it
    // becomes the hint's in_known_problem.
    bool context = false;

    void heading(std::string_view t) {
        const std::size_t level = std::min(t.find_first_not_of('#'), t.size());
        const std::string h = text::unicode_lower(t.substr(1));
        // After "## Known problems" (level 2) a "### Black screen" stays inside and "## Building"
        // closes the section. A matching heading further down sets the level anew, so under "###
        // Newest" the next level 3 heading closes it.
        if (contains(h, "known problem") || contains(h, "newest")) {
            in_section = true;
            section_level = level;
        } else if (in_section && level <= section_level) {
            in_section = false;
        }
        context = false;
    }

    void line(std::string_view raw, unsigned number) {
        const std::string_view t = text::trim_white_space(raw);
        if (t.empty()) return;
        if (t.front() == '#') return heading(t);
        if (!in_section) return;
        // Cleared before this line's own text is tested, so an item that itself says "known
        // problem" sets it again for its following lines.
        if (t.front() == '-' || t.front() == '*') context = false;
        const std::string lower = text::unicode_lower(t);
        if (contains(lower, "known problem")) context = true;
        Switches found = switches_in_line(t);
        if (found.empty()) return;
        const bool instructs = contains(lower, "to play") || contains(lower, "set ") || contains(lower, "until") ||
                               contains(lower, "turn off");
        // Leaves before any name is marked as seen, so a mere mention does not block a later line
        // that gives the instruction.
        if (!instructs) return;
        // Only names are compared: a later line with another value for a seen switch adds nothing.
        std::erase_if(found, [&](const auto& pair) { return seen_names.contains(pair.first); });
        if (found.empty()) return;
        for (const auto& pair : found) seen_names.insert(pair.first);
        hints.push_back(DocHint{source, hint_text(t), std::move(found), number, context});
    }
};

void scan_document(const fs::path& file, std::string source, std::set<std::string, std::less<>>& seen_names,
                   std::vector<DocHint>& hints) {
    const std::optional<std::string> content = records::read_whole_file(file);
    // code_point_at relies on valid UTF-8, so any other file is skipped whole.
    if (!content || !text::is_valid_utf8(*content)) return;
    DocumentScan scan{std::move(source), seen_names, hints};
    std::string_view rest = *content;
    unsigned number = 0;
    while (!rest.empty()) {
        const std::size_t line_feed = rest.find('\n');
        std::string_view one = rest.substr(0, line_feed);
        if (line_feed != std::string_view::npos && one.ends_with('\r')) one.remove_suffix(1);
        // Blank lines are counted too, so the number is the line's real place in the file, from 1.
        scan.line(one, ++number);
        if (line_feed == std::string_view::npos) break;
        rest.remove_prefix(line_feed + 1);
    }
}

// The first eight entries the listing gives (those that fail to list are
// not counted), then only those with the extension "md".
std::vector<fs::path> markdown_in_docs(const fs::path& docs) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(docs, ec);
    std::size_t looked_at = 0;
    for (; !ec && it != fs::directory_iterator() && looked_at < docs_entries_looked_at; it.increment(ec)) {
        ++looked_at;
        if (it->path().extension() == ".md") files.push_back(it->path());
    }
    return files;
}

std::string joined(const Switches& switches, std::string_view separator) {
    std::string out;
    for (const auto& [name, value] : switches) {
        if (!out.empty()) out += separator;
        out += name + "=" + value;
    }
    return out;
}

}  // namespace

std::vector<DocHint> collect_doc_hints(const fs::path& repo_dir) {
    std::vector<DocHint> hints;
    std::set<std::string, std::less<>> seen_names;
    // Read first, so its wording wins over docs for a switch both give.
    scan_document(repo_dir / "README.md", "README.md", seen_names, hints);
    for (const fs::path& file : markdown_in_docs(repo_dir / "docs"))
        scan_document(file, (fs::path("docs") / file.filename()).string(), seen_names, hints);
    return hints;
}

std::vector<LogProblem> doc_hint_findings(const std::vector<DocHint>& hints, std::string_view launch_env, bool emit_all) {
    std::vector<LogProblem> findings;
    for (const DocHint& hint : hints) {
        if (!hint.in_known_problem && !emit_all) continue;
        Switches remaining = hint.settings;
        // Goes by name, whatever the value: with A already set, a hint for A=1 and B=0 goes on
        // with B=0 alone.
        std::erase_if(remaining, [&](const auto& pair) { return known_problems::env_sets_name(launch_env, pair.first); });
        if (remaining.empty()) continue;
        LogProblem problem;
        problem.title = std::string(text::first_characters(hint.text, title_characters));
        problem.advice = hint.source + ":" + std::to_string(hint.line) + " documents this problem and recommends " +
                         joined(remaining, " ") +
                         ". Fix and verify adds it to this project's switches and reads it back.";
        // The same pairs as in the advice, but one to a line.
        problem.fix_input = joined(remaining, "\n");
        problem.fix = fix::repo_switch;
        findings.push_back(std::move(problem));
    }
    return findings;
}

}  // namespace kelvoranth::diagnose
