/*
 * Pulls memory figures out of a project's free text and keeps the result until that text changes.
 * A text is lower-cased, cut into clauses, and each clause is scanned for a number, a gigabyte
 * unit and a memory phrase, in that order; what passes is folded into one ReportedNeeds. The cache
 * compares a fingerprint of the same texts first and parses under its mutex when it has no
 * matching entry. The phrase tables are in lower case, so matching depends on the lower-casing
 * having run before it.
 */
#include "view/reported_needs.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

namespace kelvoranth::view {
namespace {

using Text = std::u32string;

// Phrases that mark a clause as a description of the author's test machine.
constexpr std::array<std::u32string_view, 9> machine_markers{U"platform", U"tested on",   U"test pc",
                                                             U"test rig", U"test system", U"specs",
                                                             U"ryzen",    U"core i",      U"windows 1"};
constexpr std::array<std::u32string_view, 15> usage_verbs{U"use",   U"uses",     U"using",    U"used",    U"needs",
                                                          U"need",  U"needed",   U"requires", U"require", U"required",
                                                          U"takes", U"consumes", U"peaks",    U"fills",   U"eats"};
// Both units count alike and no conversion is made: "10 gib" and "10 gb" each give 10. A figure in
// another unit is passed over.
constexpr std::array<std::u32string_view, 2> units{U"gib", U"gb"};

enum class MemoryKind { ram, vram, commit };
struct Phrase {
    std::u32string_view text;
    MemoryKind kind;
};
// The first phrase that matches wins, so longer phrases come first.
constexpr std::array<Phrase, 15> memory_phrases{{{U"private commit", MemoryKind::commit},
                                                 {U"commit charge", MemoryKind::commit},
                                                 {U"commit memory", MemoryKind::commit},
                                                 {U"commit", MemoryKind::commit},
                                                 {U"dedicated video memory", MemoryKind::vram},
                                                 {U"dedicated vram", MemoryKind::vram},
                                                 {U"video memory", MemoryKind::vram},
                                                 {U"video ram", MemoryKind::vram},
                                                 {U"gpu memory", MemoryKind::vram},
                                                 {U"graphics memory", MemoryKind::vram},
                                                 {U"vram", MemoryKind::vram},
                                                 {U"system memory", MemoryKind::ram},
                                                 {U"system ram", MemoryKind::ram},
                                                 {U"ram", MemoryKind::ram},
                                                 {U"memory", MemoryKind::ram}}};
// A figure followed by one of these names a product or a setting ("an 8 GB
// VRAM card"), not the memory the build used.
constexpr std::array<std::u32string_view, 15> product_words{U"gpu",    U"fix",    U"kit",    U"card",    U"gpus",
                                                            U"mode",   U"cards",  U"patch",  U"stick",   U"option",
                                                            U"toggle", U"sticks", U"module", U"setting", U"modules"};

// Letters and numbers of any script belong to a word; a hyphen, an underscore or a point does not,
// so each of them ends one.
bool is_word(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) != 0 || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}
bool is_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Full Unicode lower-casing; the lengths may change, so the scan works on the result.
Text lowered(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    // The root locale keeps the result independent of the PC's language; under Turkish rules "GIB"
    // would get a dotless i and miss the unit.
    text.toLower(icu::Locale::getRoot());
    Text out;
    out.reserve(static_cast<std::size_t>(text.length()));
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
    return out;
}

bool begins_at(const Text& s, std::size_t at, std::u32string_view what) {
    return at <= s.size() && s.size() - at >= what.size() && std::u32string_view(s).substr(at, what.size()) == what;
}
bool ends_word_at(const Text& s, std::size_t at) { return at >= s.size() || !is_word(s[at]); }
bool word_starts_at(const Text& s, std::size_t at) { return at == 0 || !is_word(s[at - 1]); }
std::size_t skip_space(const Text& s, std::size_t at) {
    while (at < s.size() && is_space(s[at])) ++at;
    return at;
}

// Clauses end at a line feed or ";", and at ".", "!" or "?" that ends the
// text or stands before white space, so "10.5" and "v1.2" stay whole.
std::vector<Text> clauses_of(const Text& text) {
    std::vector<Text> clauses;
    Text current;
    auto close = [&] {
        bool blank = true;
        for (char32_t c : current) blank = blank && is_space(c);
        if (!blank) clauses.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n' || c == U';') {
            close();
        } else if ((c == U'.' || c == U'!' || c == U'?') && (i + 1 == text.size() || is_space(text[i + 1]))) {
            // In "uses 10.5 gb vram. needs 16 gb ram" the first point stays, as a digit follows
            // it, and the second one closes the clause.
            close();
            ++i;  // the white space after it goes too
        } else {
            current.push_back(c);
        }
    }
    close();
    return clauses;
}

// Where the figures of a clause may start: 0, or just at the first usage
// verb when the clause describes a test machine; none when it has no verb.
std::optional<std::size_t> scan_start(const Text& clause) {
    bool marker = false;
    for (std::size_t at = 0; at < clause.size() && !marker; ++at) {
        if (!word_starts_at(clause, at)) continue;
        // Markers need a word start but no word end, so "windows 1" covers both "windows 10" and
        // "windows 11".
        for (std::u32string_view m : machine_markers) marker = marker || begins_at(clause, at, m);
    }
    if (!marker) return 0;
    // In "tested on 32 gb ram, uses 10 gb vram" the verb stands at 21, so the 32 of the test
    // machine is skipped and the 10 is read.
    for (std::size_t at = 0; at < clause.size(); ++at) {
        if (!word_starts_at(clause, at)) continue;
        for (std::u32string_view verb : usage_verbs)
            if (begins_at(clause, at, verb) && ends_word_at(clause, at + verb.size())) return at;
    }
    return std::nullopt;
}

// Digits, then "." and digits when a digit follows the point.
struct Number {
    double value = 0.0;
    std::size_t end = 0;
    bool ok = false;
};
Number read_number(const Text& s, std::size_t at) {
    std::string ascii;
    std::size_t i = at;
    while (i < s.size() && is_digit(s[i])) ascii.push_back(static_cast<char>(s[i++]));
    // The look-ahead keeps a closing point out of the number: "10." gives 10 and leaves end on the
    // point.
    if (i + 1 < s.size() && s[i] == U'.' && is_digit(s[i + 1])) {
        ascii.push_back('.');
        ++i;
        while (i < s.size() && is_digit(s[i])) ascii.push_back(static_cast<char>(s[i++]));
    }
    Number n{0.0, i, false};
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), n.value);
    n.ok = ec == std::errc{} && ptr == ascii.data() + ascii.size();
    return n;
}

double larger(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
}

// From just after the figure: the unit, "of", a memory phrase, and no word
// that turns the figure into a product or a recommendation.
std::optional<MemoryKind> kind_after(const Text& clause, std::size_t at) {
    at = skip_space(clause, at);
    bool unit = false;
    for (std::u32string_view u : units) {
        if (begins_at(clause, at, u) && ends_word_at(clause, at + u.size())) {
            at += u.size();
            unit = true;
            break;
        }
    }
    if (!unit) return std::nullopt;
    at = skip_space(clause, at);
    if (begins_at(clause, at, U"of ")) at = skip_space(clause, at + 3);
    const Phrase* phrase = nullptr;
    // Matching is anchored at one place, so "vram" is not taken for "ram". The longer phrase must
    // win because the words after it are judged next: with "commit" first, "charge" would be left
    // over as the following word.
    for (const Phrase& p : memory_phrases) {
        if (begins_at(clause, at, p.text) && ends_word_at(clause, at + p.text.size())) {
            phrase = &p;
            break;
        }
    }
    if (phrase == nullptr) return std::nullopt;
    at += phrase->text.size();
    std::vector<Text> words;
    while (at < clause.size() && words.size() < 4) {
        if (!is_word(clause[at])) {
            ++at;
            continue;
        }
        Text word;
        while (at < clause.size() && is_word(clause[at])) word.push_back(clause[at++]);
        words.push_back(std::move(word));
    }
    if (!words.empty()) {
        // Just the nearest word can name a product: "8 gb vram card" is dropped, "8 gb vram on
        // this card" is kept.
        for (std::u32string_view product : product_words)
            if (words.front() == product) return std::nullopt;
    }
    // A recommendation may stand further off, as in "16 gb ram is recommended", so all the
    // collected words are tested, by prefix to catch "recommends" too.
    for (const Text& word : words)
        if (word.starts_with(U"recommend")) return std::nullopt;
    return phrase->kind;
}

void fold(ReportedNeeds& needs, MemoryKind kind, double value) {
    std::optional<double>& slot = kind == MemoryKind::ram    ? needs.ram_gb
                                  : kind == MemoryKind::vram ? needs.vram_gb
                                                             : needs.commit_gb;
    // The largest figure wins, so neither the order of the clauses nor that of the texts matters.
    slot = slot ? larger(*slot, value) : value;
}

void read_clause(const Text& clause, ReportedNeeds& needs) {
    const std::optional<std::size_t> start = scan_start(clause);
    if (!start) return;
    std::size_t at = *start;
    while (at < clause.size()) {
        // A figure must not continue a word or another number. In "v1.2" the 1 follows a letter
        // and the 2 follows a point, so neither starts one.
        const bool starts = is_digit(clause[at]) && (at == 0 || (!is_word(clause[at - 1]) && clause[at - 1] != U'.'));
        if (!starts) {
            ++at;
            continue;
        }
        const Number first = read_number(clause, at);
        if (!first.ok) {
            // One step is enough: the digits left over each follow a digit or the point, so none
            // of them starts a new figure.
            ++at;
            continue;
        }
        double value = first.value;
        std::size_t after = first.end;
        // Looks for a second figure on a separate position; if none follows, as in "16 to spare",
        // after still points behind the first and the unit is sought there.
        std::size_t q = skip_space(clause, first.end);
        bool range = false;
        if (q < clause.size() && (clause[q] == U'-' || clause[q] == U'\u2013' || clause[q] == U'\u2014')) {
            q = skip_space(clause, q + 1);
            range = true;
        } else if (begins_at(clause, q, U"to ")) {
            q = skip_space(clause, q + 3);
            range = true;
        }
        if (range && q < clause.size() && is_digit(clause[q])) {
            if (const Number second = read_number(clause, q); second.ok) {
                // A range counts by its upper end: "8-10 gb vram" gives 10.
                value = larger(first.value, second.value);
                after = second.end;
            }
        }
        // Zero and figures above 1024 are ignored. One decimal is kept, with halves rounded away
        // from zero: 10.25 becomes 102.5, then 103, then 10.3.
        if (const std::optional<MemoryKind> kind = kind_after(clause, after); kind && value > 0.0 && value <= 1024.0)
            fold(needs, *kind, std::round(value * 10.0) / 10.0);
        // Continues behind the whole range, so its second figure is not read again on its own. The
        // position moves on each time, since a figure that was read has at least one digit.
        at = after;
    }
}

}  // namespace

// One result is carried through all the texts, while each text is split on its own, so a figure
// and its phrase are never joined across two highlights.
ReportedNeeds parse_reported_needs(const records::Project& project) {
    ReportedNeeds needs;
    auto read_text = [&](std::string_view text) {
        // Findings of one clause are folded before the next clause is read.
        for (const Text& clause : clauses_of(lowered(text))) read_clause(clause, needs);
    };
    read_text(project.summary);
    for (const std::string& line : project.highlights) read_text(line);
    for (const std::string& line : project.blockers) read_text(line);
    return needs;
}

std::uint64_t needs_fingerprint(const records::Project& project) {
    // The cache lives in memory only, so any hash stable within a run serves;
    // each text's length goes in too, so moving a line between texts changes it.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto feed = [&](std::string_view bytes) {
        const std::uint64_t part = std::hash<std::string_view>{}(bytes) ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
        hash = (hash ^ part) * 0x100000001b3ULL;
        // A product carries bits upward only; the shift brings high bits back down to the low
        // ones.
        hash ^= hash >> 29U;
    };
    feed(project.summary);
    for (const std::string& line : project.highlights) feed(line);
    // Marks the border between the two lists. Without it, moving the last highlight to the front
    // of the blockers would feed the same sequence and leave the value unchanged.
    feed({});
    for (const std::string& line : project.blockers) feed(line);
    return hash;
}

ReportedNeeds ReportedNeedsCache::reported_needs(const records::Project& project) {
    const std::uint64_t fingerprint = needs_fingerprint(project);
    // Held through the parse, so two askers never parse the same texts twice.
    std::scoped_lock lock(mutex_);
    auto found = entries_.find(project.repo);
    if (found != entries_.end() && found->second.fingerprint == fingerprint) return found->second.needs;
    ReportedNeeds needs = parse_reported_needs(project);
    ++parses_;
    entries_.insert_or_assign(project.repo, Entry{fingerprint, needs});
    return needs;
}

std::uint64_t ReportedNeedsCache::parses() const {
    std::scoped_lock lock(mutex_);
    return parses_;
}

std::optional<bool> commit_short(const ReportedNeeds& needs, std::optional<double> commit_limit_gb) {
    if (!commit_limit_gb || !needs.commit_gb) return std::nullopt;
    // With a limit of 32, a figure of 28 gives exactly 32 and is not short, while 28.1 gives 32.1
    // and is.
    return *needs.commit_gb + 4.0 > *commit_limit_gb;
}

}  // namespace kelvoranth::view
