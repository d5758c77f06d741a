/*
 * Narrows the candidates in stages of weakening evidence: name hints first, then the programs the
 * launch scripts start, then single words shared with a hint. A stage answers when exactly one
 * program stands out; otherwise choose_launch_program goes on to the next, and a tie at the end
 * gives no answer. The text helpers bring paths, hints and script lines to the same lower-case
 * ASCII form, so the stages can compare with plain equality or substring search. No state is kept
 * between calls, and the disk is touched only to read the scripts.
 */
#include "saves/launch_choice.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/utf8_text.h"

namespace kelvoranth::saves {
namespace {

namespace fs = std::filesystem;

// Compares ranges directly, so the locale has no influence, and the bytes of a multi-byte UTF-8
// character, negative where char is signed, simply fail the test.
bool is_ascii_alnum(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_ascii_upper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower(char c) noexcept { return c >= 'a' && c <= 'z'; }
char ascii_lower(char c) noexcept { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Changes bytes one for one, so the length stays the same and UTF-8 sequences pass through
// untouched.
std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), ascii_lower);
    return out;
}

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Without its last extension; a name whose only dot leads it keeps it.
std::string_view file_stem_of(std::string_view path) {
    const std::string_view name = file_name_of(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// Separators plus one: "game.exe" counts 1 and "bin/game.exe" counts 2, so a smaller count means
// nearer the top folder.
std::size_t component_count(std::string_view path) {
    return static_cast<std::size_t>(std::ranges::count(path, '/')) + 1;
}

// The list must be lower case, because stem_words lowers what it returns and the comparison is
// exact.
bool has_word_in(std::string_view path, std::span<const std::string_view> words) {
    return std::ranges::any_of(stem_words(file_stem_of(path)),
                               [&](const std::string& word) { return is_one_of(word, words); });
}

// Forms that begin with a digit, or with v and a digit, need no entry here; is_noise_word catches
// those by rule.
constexpr std::array<std::string_view, 14> noise_words{"win",   "x64",     "x86",     "beta",    "win32",
                                                       "win64", "amd64",   "arm64",   "setup",   "build",
                                                       "alpha", "windows", "release", "portable"};

// Compared with whole words, so "test" does not exclude "latest.exe". Joined forms need their own
// entry: "CrashHandler.exe" splits and is caught by "crash", but "crashhandler.exe" stays one
// word.
constexpr std::array<std::string_view, 24> excluded_words{
    "test",     "tests",     "bench",     "crash",     "setup",     "update",      "helper",       "redist",
    "server",   "updater",   "install",   "dxsetup",   "elevate",   "unittest",    "crashpad",     "reporter",
    "vcredist", "benchmark", "installer", "uninstall", "dedicated", "uninstaller", "crashhandler", "crashreporter"};

constexpr std::array<std::string_view, 3> front_words{"gui", "launcher", "frontend"};

// The characters after which a program reference in a script line begins.
constexpr std::string_view reference_starts = "\t \"&'(<=>|";

std::optional<std::string> read_script(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // A script of exactly the limit is still read. An error and an oversized file look the same to
    // the caller, which skips the script either way.
    if (error || size > launch_script_size_limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return platform::lossy_utf8(bytes);
}

// Expects lower-case input, since the two batch prefixes are matched literally.
// "%~dp0bin\game.exe" loses five characters and becomes "bin/game.exe".
std::string cleaned_reference(std::string_view reference) {
    if (reference.starts_with("%~dp0")) reference.remove_prefix(5);
    if (reference.starts_with("%cd%")) reference.remove_prefix(4);
    std::string text(reference);
    std::ranges::replace(text, '\\', '/');
    std::string_view rest = text;
    // Repeats because removing one prefix can expose another: "/./game.exe" loses "/", then "./",
    // and ends as "game.exe".
    while (true) {
        if (rest.starts_with('/'))
            rest.remove_prefix(1);
        else if (rest.starts_with("./"))
            rest.remove_prefix(2);
        else
            break;
    }
    return std::string(rest);
}

// Tests whole components, so "a/../b.exe" is a match while "..a/b.exe" is not.
bool has_parent_component(std::string_view path) {
    std::size_t begin = 0;
    while (true) {
        const std::size_t slash = path.find('/', begin);
        if (path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin) == "..")
            return true;
        if (slash == std::string_view::npos) return false;
        begin = slash + 1;
    }
}

// The program references of one script line, cleaned; none for a comment.
std::vector<std::string> line_references(std::string_view raw_line) {
    std::string_view trimmed = platform::trim_white_space(raw_line);
    while (trimmed.starts_with('@')) trimmed.remove_prefix(1);
    // Lowered before the searches, so "REM", "%CD%" and ".EXE" are recognised in any case. The
    // references come out in lower case too, which suits the later comparison by path_key.
    const std::string line = ascii_lowered(trimmed);
    if (line.starts_with("rem ") || line.starts_with("::") || line == "rem") return {};
    std::vector<std::string> references;
    for (std::size_t at = line.find(".exe"); at != std::string::npos; at = line.find(".exe", at + 1)) {
        const std::size_t end = at + 4;
        // A following letter, digit, dot or underscore means the name goes on, as in
        // "game.exe.config", so this is no program reference.
        if (end < line.size()) {
            const char next = line[end];
            if (is_ascii_alnum(next) || next == '.' || next == '_') continue;
        }
        // Searches backwards for the nearest delimiter. In start "" "bin\game.exe" that is the
        // quote before bin, so the reference is bin\game.exe, cleaned to "bin/game.exe".
        const std::size_t delimiter = line.find_last_of(reference_starts, at);
        const std::size_t begin = delimiter == std::string::npos ? 0 : delimiter + 1;
        std::string reference = cleaned_reference(std::string_view(line).substr(begin, end - begin));
        // A percent sign left over is an unexpanded variable and a colon belongs to something like
        // a drive letter; neither can equal an entry path relative to the unpacked folder.
        if (reference.empty() || reference.find_first_of("%:") != std::string::npos || has_parent_component(reference))
            continue;
        references.push_back(std::move(reference));
    }
    return references;
}

// The candidates the launch scripts start, each once, in the order met.
std::vector<std::string> scripted_programs(std::span<const std::string> candidates, const fs::path& unpacked,
                                           std::span<const std::string> launch_scripts) {
    std::vector<std::string> found;
    for (const std::string& script : launch_scripts) {
        const std::optional<std::string> text = read_script(unpacked / platform::path_from_utf8(script));
        if (!text) continue;
        // References are taken as relative to the script's own folder: "game.exe" in
        // "tools/run.bat" is looked up as "tools/game.exe".
        const std::size_t slash = script.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : script.substr(0, slash);
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t feed = rest.find('\n');
            std::string_view line = rest.substr(0, feed);
            // The last line may lack a line feed; rest then becomes empty, which ends the loop
            // after this line.
            rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
            if (line.ends_with('\r')) line.remove_suffix(1);
            for (const std::string& reference : line_references(line)) {
                const std::string key = path_key(folder.empty() ? reference : folder + "/" + reference);
                // The whole path must match apart from case and slash direction. The candidate's
                // own spelling is stored, not the script's, so the result is still a valid entry
                // path.
                const auto match = std::ranges::find_if(
                    candidates, [&](const std::string& candidate) { return path_key(candidate) == key; });
                if (match != candidates.end() && std::ranges::find(found, *match) == found.end())
                    found.push_back(*match);
            }
        }
    }
    return found;
}

}  // namespace

std::vector<std::string> stem_words(std::string_view text) {
    // Starts with one empty word so that back() is valid from the first character on.
    std::vector<std::string> words(1);
    char previous = '\0';
    for (const char c : text) {
        if (!is_ascii_alnum(c)) {
            if (!words.back().empty()) words.emplace_back();
            previous = '\0';
            continue;
        }
        // Only a small letter or digit before the capital splits, so a run of capitals stays
        // together: "HTTPServer" gives the single word "httpserver".
        if (is_ascii_upper(c) && (is_ascii_lower(previous) || is_ascii_digit(previous)) && !words.back().empty())
            words.emplace_back();
        words.back().push_back(ascii_lower(c));
        previous = c;
    }
    // Text that ends in a separator, or holds no letter or digit, leaves one empty word at the
    // end.
    std::erase_if(words, [](const std::string& word) { return word.empty(); });
    return words;
}

// "2024", "64bit" and "v2" are noise by their first characters, while "v" alone and "vr" are not.
bool is_noise_word(std::string_view word) {
    if (word.empty()) return false;
    if (is_ascii_digit(word[0])) return true;
    if (word.size() >= 2 && word[0] == 'v' && is_ascii_digit(word[1])) return true;
    return is_one_of(word, noise_words);
}

bool is_excluded_program(std::string_view path) {
    return std::ranges::any_of(stem_words(file_stem_of(path)), [](const std::string& word) {
        // The prefix test catches numbered uninstallers: "unins000.exe" yields the one word
        // "unins000", which is not in the list.
        return is_one_of(word, excluded_words) || (word.size() >= 5 && word.starts_with("unins"));
    });
}

// Yields the same form as hint_keys, so the two can be compared: "My-Game_2.exe" becomes
// "mygame2".
std::string compact_stem(std::string_view path) {
    std::string out;
    for (const char c : file_stem_of(path))
        if (is_ascii_alnum(c)) out.push_back(ascii_lower(c));
    return out;
}

std::string path_key(std::string_view path) {
    std::string key = ascii_lowered(path);
    std::ranges::replace(key, '\\', '/');
    return key;
}

// "My Game v1.2 win" gives pieces my and game, then v1 stops it, leaving "mygame". A hint that
// opens with a noise word gives no key.
std::vector<std::string> hint_keys(std::span<const std::string> hints) {
    std::vector<std::string> keys;
    for (const std::string& hint : hints) {
        std::string key;
        std::string piece;
        bool stopped = false;
        const auto take = [&] {
            // After a noise word nothing more is added, so leaving the piece uncleared here has no
            // effect on the key.
            if (piece.empty() || stopped) return;
            if (is_noise_word(piece))
                stopped = true;
            else
                key += piece;
            piece.clear();
        };
        for (const char c : hint) {
            if (is_ascii_alnum(c))
                piece.push_back(ascii_lower(c));
            else
                take();
        }
        // The final piece has no separator behind it and would be lost without this call.
        take();
        // Keys are searched for inside stems, where one or two letters would match almost by
        // chance.
        if (key.size() > 2) keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::string> hint_words(std::span<const std::string> hints) {
    std::vector<std::string> kept;
    for (const std::string& hint : hints) {
        for (std::string& word : stem_words(hint)) {
            // Ends this hint only; the next one starts afresh.
            if (is_noise_word(word)) break;
            if (word.size() > 3) kept.push_back(std::move(word));
        }
    }
    return kept;
}

// Arrays compare element by element, so depth outweighs the rest. With the key "mygame",
// "MyGame.exe" ranks {1, 1, 0} and beats "bin/MyGameLauncher.exe" at {2, 0, 1}.
std::array<int, 3> launch_rank(std::string_view path, std::span<const std::string> keys) {
    const std::string stem = compact_stem(path);
    return {static_cast<int>(component_count(path)), has_word_in(path, front_words) ? 0 : 1,
            std::ranges::find(keys, stem) != keys.end() ? 0 : 1};
}

std::optional<std::string> choose_launch_program(std::span<const std::string> candidates,
                                                 std::span<const std::string> hints, const fs::path& unpacked,
                                                 std::span<const std::string> launch_scripts) {
    const std::vector<std::string> keys = hint_keys(hints);
    std::vector<std::string> eligible;
    std::ranges::copy_if(candidates, std::back_inserter(eligible),
                         [](const std::string& path) { return !is_excluded_program(path); });
    // A sole survivor is taken without consulting hints or scripts.
    if (eligible.size() == 1) return eligible.front();

    std::vector<std::string> named;
    std::ranges::copy_if(eligible, std::back_inserter(named), [&](const std::string& path) {
        const std::string stem = compact_stem(path);
        return std::ranges::any_of(keys, [&](const std::string& key) { return stem.find(key) != std::string::npos; });
    });
    if (!named.empty()) {
        std::vector<std::array<int, 3>> ranks;
        for (const std::string& path : named) ranks.push_back(launch_rank(path, keys));
        // Needs at least one rank, which the check on named ensures.
        const std::array<int, 3> best = *std::ranges::min_element(ranks);
        // A shared best rank decides nothing and leaves the choice to the scripts. The ranks stand
        // in the order of named, so an index into one fits the other.
        if (std::ranges::count(ranks, best) == 1)
            return named[static_cast<std::size_t>(std::ranges::find(ranks, best) - ranks.begin())];
    }

    // Looks among all candidates, not just the eligible ones, so a script can still pick a program
    // whose name the exclusion rule rejected.
    const std::vector<std::string> scripted = scripted_programs(candidates, unpacked, launch_scripts);
    if (scripted.size() == 1) return scripted.front();

    // Weakest evidence, hence last: one whole word in common is enough, where the first stage
    // needed the entire joined key.
    const std::vector<std::string> words = hint_words(hints);
    std::vector<std::string> worded;
    std::ranges::copy_if(eligible, std::back_inserter(worded), [&](const std::string& path) {
        return std::ranges::any_of(stem_words(file_stem_of(path)), [&](const std::string& word) {
            return std::ranges::find(words, word) != words.end();
        });
    });
    if (worded.size() == 1) return worded.front();
    return std::nullopt;
}

}  // namespace kelvoranth::saves
