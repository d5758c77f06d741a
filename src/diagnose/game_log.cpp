/*
 * Turns the output lines of a game run into findings the player can act on. Each rule searches the
 * lines for its texts and appends to one shared vector, so the call order in scan_game_log is the
 * order of the result. One rule's outcome steers another: when the memory-range rule fires, the
 * unhandled-exception rule is not run. Apart from the rules, an index over their texts lets a
 * caller dismiss a single line cheaply before scanning it. That index is built once and only read
 * afterwards, and its answer holds only while its list of texts keeps up with the rules.
 */
#include "diagnose/game_log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "launcher/workspace/text.h"
#include "platform/os_error_classes.h"
#include "records/remote_text.h"

namespace kelvoranth::diagnose {
namespace {

using Needles = std::span<const std::string_view>;
using Lines = std::vector<std::string>;

// Case counts here. A rule that must accept several spellings either lists each of them or lowers
// the line first. An empty needle would be found in every line, so none may be listed.
bool contains(std::string_view line, std::string_view needle) { return line.find(needle) != std::string_view::npos; }

bool contains_any(std::string_view line, Needles needles) {
    return std::ranges::any_of(needles, [&](std::string_view needle) { return contains(line, needle); });
}

bool some_line_has_any(const Lines& lines, Needles needles) {
    return std::ranges::any_of(lines, [&](const std::string& line) { return contains_any(line, needles); });
}

// Lets a rule write its texts in braces at the call. The span points into the list's temporary
// array, which lives until the caller's full expression ends, so the span must not be kept beyond
// this call.
bool some_line_has_any(const Lines& lines, std::initializer_list<std::string_view> needles) {
    return some_line_has_any(lines, Needles(needles.begin(), needles.size()));
}

constexpr std::array<std::string_view, 5> agility_needles = {"Agility SDK runtime missing", "0x887E0003", "0x887A002D",
                                                             "root signature refused", "Unsupported bit-flag set"};
constexpr std::array<std::string_view, 4> shader_model_needles = {"shader model 6.6 is not supported",
                                                                  "shader model 6.6 not supported",
                                                                  "shader model 6.6 unsupported",
                                                                  "SM 6.6 is not supported"};
constexpr std::array<std::string_view, 4> device_removed_needles = {"DXGI_ERROR_DEVICE_REMOVED", "0x887A0005",
                                                                    "0x887A0007", "device removed"};
// The hexadecimal code is listed in both cases because the search does not fold case.
constexpr std::array<std::string_view, 3> out_of_memory_needles = {"out of memory", "0x8007000E", "0x8007000e"};
// "corrupt" is a broad text: it also matches inside "corrupted" and does not need the word cache
// in the line. At seven characters it is also the shortest text of the index below, so it sets how
// far that index may step.
constexpr std::array<std::string_view, 7> cache_needles = {"pipelines.rejected",        "host-pipelines.rejected",
                                                           "pipeline library rejected", "pipeline cache rejected",
                                                           "shader cache rejected",     "corrupt",
                                                           "failed to read the cache"};
constexpr std::array<std::string_view, 2> permission_needles = {"Access is denied", "permission denied"};

// Shared by the parser and the index list, so the quick look and the name extraction cannot drift
// apart.
constexpr std::string_view missing_dlls_marker = "the title's own DLLs are missing:";

// Without a fix name the finding is advice only. The heavy flag is set by just the two findings
// whose fix is the driver page.
LogFinding finding(std::string_view id, std::string title, std::string advice,
                   std::optional<std::string_view> fix_name = std::nullopt, bool heavy = false) {
    LogFinding out{id, {}};
    out.problem.title = std::move(title);
    out.problem.advice = std::move(advice);
    out.problem.fix = fix_name;
    out.problem.heavy = heavy;
    return out;
}

bool out_of_memory_seen(const Lines& lines) { return some_line_has_any(lines, out_of_memory_needles); }

// "the commit left would fall under its floor" counts only beside an
// out-of-memory line: alone it is the guard's routine report.
bool commit_short(const Lines& lines) {
    // "left to commit" is enough alone. The other text is absent from the index list on purpose:
    // it counts only with an out-of-memory text, which is listed, so a single line that satisfies
    // this test still passes the quick look.
    return some_line_has_any(lines, {"left to commit"}) ||
           (out_of_memory_seen(lines) && some_line_has_any(lines, {"the commit left would fall under its floor"}));
}

// Gives at most one finding, under the same id in both variants. The flag picks the remedy: files
// not confirmed leads to installing them, files confirmed leads to the driver page, since copying
// them again would change nothing.
void agility_rule(const Lines& lines, bool agility_ok, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, agility_needles)) return;
    if (!agility_ok) {
        out.push_back(finding("log-agility-runtime", "The game could not load the D3D12 Agility SDK.",
                              "Fix and verify installs and checks the files the project needs, then Play again after "
                              "it passes.",
                              fix::agility_dlls));
        return;
    }
    out.push_back(finding(
        "log-agility-runtime", "The game still could not use the D3D12 features it needs.",
        "The D3D12 Agility SDK files beside the program are in place and checked, so copying them again does not "
        "help. The video driver (or an old Windows 10) refused a feature the game asks for: shader model 6.6 "
        "resource heaps. The maker's driver page is opened: install the newest driver it offers, run Windows "
        "Update, then Play again.",
        fix::driver_page, true));
}

// Runs whatever the Agility rule found, so a log with both "root signature refused" and "SM 6.6 is
// not supported" gets two findings. They may both name the same fix.
void shader_model_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, shader_model_needles)) return;
    out.push_back(finding(
        "log-shader-model-6-6", "This PC's D3D12 runtime does not support shader model 6.6.",
        "On Windows 10 the inbox Direct3D 12 runtime may be too old. Fix and verify installs the D3D12 Agility SDK "
        "beside the program, which provides shader model 6.6; the program must load it (its build must export "
        "D3D12SDKVersion and D3D12SDKPath). The GPU driver must support shader model 6.6 too: update it if Fix and "
        "verify still reports this.",
        fix::agility_dlls));
}

void malformed_image_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, {"malformed image"})) return;
    out.push_back(finding("log-malformed-image", "The game's program could not be loaded (malformed image).",
                          "The game's loader found a file it could not read as a program. Copy the game files again "
                          "from your own copy into the game folder, then press Play. A file of another kind under the "
                          "game's name also causes this."));
}

// Needs two facts that may stand on different lines: a line about reading the game's program and a
// system error of the not-found class. An error report spread over several lines is therefore
// recognised, but the two lines need not be neighbours.
void game_program_rule(const Lines& lines, std::vector<LogFinding>& out) {
    const bool reading_program = std::ranges::any_of(lines, [](const std::string& line) {
        // Lowered first, so the case in which the path or the word was printed does not matter.
        // Both words must be on this one line.
        const std::string lower = workspace::ascii_lower(line);
        return contains(lower, "reading") && contains(lower, "game_zoridivt_master.exe");
    });
    const bool not_found = std::ranges::any_of(lines, [](const std::string& line) {
        return platform::mentions_os_error(line, platform::OsErrorClass::not_found);
    });
    // Either fact alone is too weak: the program may be read without trouble, and a missing file
    // may be some other file.
    if (!reading_program || !not_found) return;
    out.push_back(finding(
        "log-game-program-not-found", "The build could not find the game's program.",
        "It was started with game_zoridivt_master.exe from the game folder chosen in Settings, and Windows answered "
        "that the file is not there. Choose the folder that holds game_zoridivt_master.exe (your own copy of the game "
        "files) and check that its drive is connected, or press Fix and verify to search the drives for it. Then "
        "press Play.",
        fix::game_files));
}

void own_launcher_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, {"starts only from its own launcher"})) return;
    // The advice may close with an example project; this build names none.
    out.push_back(finding("log-own-launcher-only", "This build starts only from its own launcher.",
                          "Its author made it refuse other launchers, so Kelvoranth can build it and prepare its "
                          "shaders but cannot start the game. Start it from the launcher that comes with it."));
}

// The system error must share the line with the text that names the memory call. Either the
// refusal text is enough, or the module name and the failed commit must appear together.
bool xmem_reserve_line(std::string_view line) {
    if (!contains(line, "os error 8")) return false;
    return contains(line, "XMemVirtualAlloc refused") ||
           (contains(line, "quastel_hle::modules::xmem") && contains(line, "committing virtual memory failed"));
}

// Returns whether the rule fired: the unhandled-exception rule stands aside then.
bool xmem_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!std::ranges::any_of(lines, [](const std::string& line) { return xmem_reserve_line(line); })) return false;
    // A presented frame or a frame-time line anywhere in the log shows that the game got as far as
    // drawing, so the range filled up during play. Without one it is taken as a failure at the
    // start, which needs other advice. The position of the lines relative to the error is not
    // compared.
    if (some_line_has_any(lines, {"frame presented", "quastel_gpu::frame_times"})) {
        out.push_back(finding(
            "log-xmem-reserve", "The game ran out of the memory range this build keeps for it.",
            "It is not your RAM or page file: this release of Quastel-NVIDIA keeps the game's memory in an address "
            "range that can fill up while playing, soonest on Series X with DLSS on. Until a release fixes it, set "
            "Console profile to Series S in the project's graphics settings, or turn DLSS off in the game's F1 menu, "
            "or use Restore previous build on the project."));
    } else {
        out.push_back(
            finding("log-xmem-reserve", "This build could not reserve the game's memory at the start.",
                    "It is not your RAM or page file: this release of Quastel-NVIDIA reserves the game's memory in an "
                    "address range that runs out on some PCs, and its next release fixes it. Until then, use Restore "
                    "previous build on the project (the release before starts), or update when a newer one is out."));
    }
    // True for both variants. The caller uses it to leave out the more general exception finding,
    // whose advice about launch switches would point away from this cause.
    return true;
}

// One finding with one of three advices, chosen from the most specific cause down. Evidence of a
// memory or driver problem wins even when the project's own play script set the switches.
void unhandled_exception_rule(const Lines& lines, bool own_play_script, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, {"Quastel: unhandled exception", "Calvora: unhandled exception"})) return;
    std::string advice;
    // commit_short adds only the "left to commit" case here, because its other case already needs
    // an out-of-memory line. For example, an exception line plus a line with 0x887A0005 takes this
    // branch, and device_removed_rule later adds the findings this advice refers to.
    if (out_of_memory_seen(lines) || commit_short(lines) || some_line_has_any(lines, device_removed_needles)) {
        advice =
            "The exception followed the problem named with it here (memory running out, or the graphics driver "
            "stopping), so the launch switches are not the cause: leave them as they are and follow the advice "
            "for that problem. If it still stops after that, send the report: it has the exception and the "
            "game's crash files.";
    } else if (own_play_script) {
        advice =
            "The game's code hit an exception (for example 0x80000003, a breakpoint trap) and closed. Its "
            "switches are the ones the project's own play script sets, so leave them: send the report to the "
            "project's maker. It has the exception and the game's crash files.";
    } else {
        advice =
            "The game's code hit an exception (for example 0x80000003, a breakpoint trap) and closed. Open "
            "Launch options and clear the extra switches, then Play again. If it still stops, send the report: "
            "it has the exception and the game's crash files.";
    }
    out.push_back(finding("log-unhandled-exception", "The game stopped with an unhandled exception.", std::move(advice)));
}

// Reports the first line that yields names and stops, so a log that repeats the message gives one
// finding.
void title_dlls_rule(const Lines& lines, std::vector<LogFinding>& out) {
    for (const std::string& line : lines) {
        const std::optional<std::vector<std::string>> names = missing_title_dlls(line);
        // A line with the marker but no acceptable DLL name is passed over, and a later line may
        // still supply the names.
        if (!names) continue;
        std::string joined;
        for (const std::string& name : *names) {
            if (!joined.empty()) joined += ", ";
            joined += name;
        }
        out.push_back(finding("log-title-dlls-missing", "The game copy is incomplete: some of its own files are missing.",
                              "The game's own files " + joined +
                                  " are not next to its program, so it stops at the start. Copy every file of your "
                                  "game package into the game folder, next to the game's program (not only the .rpf "
                                  "archives), then Play again. The launcher cannot download them."));
        return;
    }
}

// Pushes two findings under one id: the settings fix first, then the driver page as the heavy
// step. An id is therefore not unique within a result, and code that looks findings up by id must
// expect both.
void device_removed_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, device_removed_needles)) return;
    out.push_back(finding("log-device-removed", "The graphics driver stopped responding.",
                          "Fix and verify lowers the render scale and turns on the memory fixes; the driver page is "
                          "opened for an update.",
                          fix::graphics_device));
    out.push_back(finding("log-device-removed", "The video driver may be behind.",
                          "The maker's driver page is opened; install what it offers, then Play again.",
                          fix::driver_page, true));
}

// At most one memory finding. The commit case is tested first because its evidence can include an
// out-of-memory line: "out of memory" together with the commit floor text gives only the commit
// finding, whose fix leaves the render scale alone.
void memory_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (commit_short(lines)) {
        out.push_back(finding(
            "log-commit-memory", "Windows ran short of memory for the game (RAM and page file).",
            "The game asked Windows for more memory than RAM and the page file left, so shader pipelines were refused "
            "and their draws went missing. Close other programs, and let Windows manage the page file size (System, "
            "About, Advanced system settings, Performance, Virtual memory), then restart. Fix and verify turns on "
            "Series S and the memory saver, which on Quastel-NVIDIA started through its own play prepares two shaders "
            "at a time instead of up to eight. It leaves the render scale and output as they are: those are for the "
            "card's memory.",
            fix::commit_memory));
    } else if (out_of_memory_seen(lines)) {
        out.push_back(finding("log-out-of-memory", "The game ran out of memory.",
                              "Fix and verify lowers the render scale, turns on the texture fix and the memory saver, "
                              "and lowers an output above 1080p to 1080p.",
                              fix::graphics_memory));
    }
}

void cache_rule(const Lines& lines, std::vector<LogFinding>& out) {
    if (!some_line_has_any(lines, cache_needles)) return;
    out.push_back(finding("log-cache-rejected", "The shader or pipeline cache could not be read.",
                          "Fix and verify deletes the project's cache folder and checks that it is gone; the next Play "
                          "fills it again.",
                          fix::cache));
}

// Fires on either of the two plain texts or on a system error of the refused class, so a message
// that carries only the error number can still be recognised.
void permissions_rule(const Lines& lines, std::vector<LogFinding>& out) {
    const bool refused =
        some_line_has_any(lines, permission_needles) || std::ranges::any_of(lines, [](const std::string& line) {
            return platform::mentions_os_error(line, platform::OsErrorClass::refused);
        });
    if (!refused) return;
    out.push_back(finding("log-permissions", "A file or folder could not be written.",
                          "Fix and verify clears read-only flags and proves the saves and cache folders writable.",
                          fix::permissions));
}

// Leaves out spaces, slashes and colons, so a piece of a path cannot pass as a file name.
bool is_dll_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// Five characters is the least that leaves one before ".dll", and the bound also keeps size() - 4
// from wrapping below zero in the next test. The ending may be in either case: "A.DLL" passes,
// ".dll" does not.
bool is_dll_name(std::string_view piece) {
    if (piece.size() < 5 || piece.size() > 64) return false;
    if (workspace::ascii_lower(piece.substr(piece.size() - 4)) != ".dll") return false;
    return std::ranges::all_of(piece, is_dll_name_char);
}

// Each rule needs at least one of these texts in a line to fire on it: its
// own needles, and "os error" for the rules that ask about a system error
// ("(os error N)", the memory-range rule's "os error 8"). Kept beside the
// rules: a rule with a new text adds it here.
constexpr auto any_rule_needles = std::to_array<std::string_view>(
    {// agility
     "Agility SDK runtime missing", "0x887E0003", "0x887A002D", "root signature refused", "Unsupported bit-flag set",
     // shader model
     "shader model 6.6 is not supported", "shader model 6.6 not supported", "shader model 6.6 unsupported",
     "SM 6.6 is not supported",
     // malformed image, own launcher, unhandled exception, title DLLs
     "malformed image", "starts only from its own launcher", "Quastel: unhandled exception",
     "Calvora: unhandled exception", missing_dlls_marker,
     // device removed
     "DXGI_ERROR_DEVICE_REMOVED", "0x887A0005", "0x887A0007", "device removed",
     // memory
     "left to commit", "out of memory", "0x8007000E", "0x8007000e",
     // cache
     "pipelines.rejected", "host-pipelines.rejected", "pipeline library rejected", "pipeline cache rejected",
     "shader cache rejected", "corrupt", "failed to read the cache",
     // permissions
     "Access is denied", "permission denied",
     // the game program, the memory range and permissions by their system errors
     "os error"});

// The shortest needle, and the four-byte pieces of each needle's first
// `shortest` bytes that an index keeps.
constexpr std::size_t shortest_needle =
    std::ranges::min(any_rule_needles, {}, [](std::string_view needle) { return needle.size(); }).size();
// Must equal the size of the 32-bit integer that piece_at fills.
constexpr std::size_t piece_bytes = 4;
// With a shortest text of three bytes the unsigned stride would come out as 0, and the scan in
// any_in would never advance. Now the shortest is "corrupt" with 7 bytes, so the stride is 7 - 4 +
// 1 = 4. Adding a shorter text lowers the stride and makes every scan look at more places.
static_assert(shortest_needle >= piece_bytes);
// Every needle's first `shortest_needle` bytes hold a piece that starts at a
// multiple of this, wherever in a line the needle stands.
constexpr std::size_t stride = shortest_needle - piece_bytes + 1;

// The needles by the four-byte pieces at the start of each: a line is
// looked at only every `stride` bytes, and a needle compared only where such
// a piece of it is.
class NeedleIndex {
public:
    // Stores one entry per needle for each offset below the stride, because the sampling grid can
    // meet the needle at any of them. With a stride of 4 these are offsets 0 to 3.
    NeedleIndex() {
        for (const std::string_view needle : any_rule_needles)
            for (std::size_t offset = 0; offset < stride; ++offset) {
                // Stays within the needle: the last offset plus four bytes ends exactly at the
                // length of the shortest needle.
                const std::uint32_t piece = piece_at(needle.data() + offset);
                const std::uint32_t bit = bit_of(piece);
                bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
                pieces_.push_back({piece, offset, needle});
            }
        // any_in finds equal pieces by binary search, which needs this order under the same
        // projection.
        std::ranges::sort(pieces_, {}, &Piece::piece);
    }
    // Samples the line at multiples of the stride. For "os error" starting at index 5, the sample
    // at 8 reads "erro", known as offset 3 of that needle, and the comparison then starts at 8 - 3
    // = 5 and matches.
    [[nodiscard]] bool any_in(std::string_view line) const {
        // The bound keeps each four-byte read inside the line. A line under four bytes gives false
        // at once, and a longer one loses nothing at its tail, since a needle that fits in the
        // line also contains its sampled piece.
        for (std::size_t at = 0; at + piece_bytes <= line.size(); at += stride) {
            const std::uint32_t piece = piece_at(line.data() + at);
            const std::uint32_t bit = bit_of(piece);
            // A clear bit proves that no needle has this piece, so most of the work ends here. A
            // set bit proves nothing, because different pieces can share a bit.
            if ((bits_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) continue;
            // Common words share a bit with a needle's piece ("host", "devi",
            // "pipe"): only the pieces equal to this one are compared.
            for (const Piece& known : std::ranges::equal_range(pieces_, piece, {}, &Piece::piece))
                if (at >= known.offset && line.substr(at - known.offset).starts_with(known.needle)) return true;
        }
        // Reached only when no sampled piece led to a full match, which rules out every listed
        // needle.
        return false;
    }

private:
    struct Piece {
        std::uint32_t piece;  // four bytes of the needle
        std::size_t offset;   // where they stand in it
        // A view of a string literal, so it stays valid for the whole run.
        std::string_view needle;
    };
    // Copies the bytes because a position in a line need not be aligned for a 32-bit read. Byte
    // order does not matter, since needles and lines are read the same way. The caller guarantees
    // four readable bytes.
    static std::uint32_t piece_at(const char* bytes) {
        std::uint32_t piece = 0;
        std::memcpy(&piece, bytes, sizeof piece);
        return piece;
    }
    // One of 65,536 bits for four bytes.
    static std::uint32_t bit_of(std::uint32_t piece) { return (piece * 0x9E3779B1U) >> 16U; }
    // 1,024 words, 8 KiB in all. bit_of keeps the upper 16 bits of a 32-bit product, so a bit
    // number is at most 65,535 and its word at most 1,023. The array must start zeroed, because
    // the constructor only sets bits.
    std::array<std::uint64_t, (1U << 16U) / 64> bits_{};
    std::vector<Piece> pieces_;
};

}  // namespace

// The span refers to a constant with static storage, so callers may keep it.
std::span<const std::string_view> log_problem_texts() { return any_rule_needles; }

bool may_show_log_problem(std::string_view line) {
    // Built on the first call, and the language makes that safe when several threads arrive
    // together. Later calls only read it.
    static const NeedleIndex index;
    return index.any_in(line);
}

// For a line ending in "missing: a.dll, b.dll not in D:\games", the rest is cut to " a.dll, b.dll"
// and gives the two names. Order and spelling are kept, and a repeated name is not removed.
std::optional<std::vector<std::string>> missing_title_dlls(std::string_view line) {
    const std::size_t marker = line.find(missing_dlls_marker);
    if (marker == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(marker + missing_dlls_marker.size());
    // Cuts off the folder that follows, so that words in its path are not taken for DLL names.
    // Without this text the rest of the line is searched.
    if (const std::size_t not_in = rest.find(" not in "); not_in != std::string_view::npos)
        rest = rest.substr(0, not_in);
    // Limits the names accepted, not the pieces tried: rejected words do not use up the limit.
    constexpr std::size_t most = 12;
    std::vector<std::string> names;
    std::size_t start = 0;
    // Start may equal the size, where substr still gives an empty piece. After the last piece it
    // becomes size + 1, which ends the loop.
    while (start <= rest.size() && names.size() < most) {
        // The argument is a set of separators, comma or space, not the two as a sequence. Between
        // "a.dll" and "b.dll" in "a.dll, b.dll" this makes an empty piece, which the name test
        // drops. The minimum turns "not found" into the end of the text.
        const std::size_t end = std::min(rest.find_first_of(", ", start), rest.size());
        const std::string_view piece = records::remote_text::trim_white_space(rest.substr(start, end - start));
        if (is_dll_name(piece)) names.emplace_back(piece);
        start = end + 1;
    }
    // An engaged result therefore has at least one name, which the advice of title_dlls_rule
    // relies on for its sentence.
    if (names.empty()) return std::nullopt;
    return names;
}

std::vector<LogFinding> scan_game_log(const std::vector<std::string>& lines, bool own_play_script, bool agility_ok) {
    std::vector<LogFinding> out;
    agility_rule(lines, agility_ok, out);
    shader_model_rule(lines, out);
    malformed_image_rule(lines, out);
    game_program_rule(lines, out);
    own_launcher_rule(lines, out);
    // The memory-range rule must run before the exception rule and decides whether it runs at all.
    // This line is more than ordering: splitting it into two plain calls would give the player
    // conflicting advice.
    if (!xmem_rule(lines, out)) unhandled_exception_rule(lines, own_play_script, out);
    title_dlls_rule(lines, out);
    device_removed_rule(lines, out);
    memory_rule(lines, out);
    cache_rule(lines, out);
    permissions_rule(lines, out);
    return out;
}

std::vector<LogProblem> diagnose_game_log(const std::vector<std::string>& lines, bool own_play_script, bool agility_ok) {
    std::vector<LogProblem> problems;
    // The range is a temporary vector that lives until the loop ends, so each problem can be moved
    // out instead of copied. The ids are dropped with it.
    for (LogFinding& found : scan_game_log(lines, own_play_script, agility_ok))
        problems.push_back(std::move(found.problem));
    return problems;
}

std::vector<LogFinding> diagnose_log_lines(std::string_view line) {
    // With a single line, rules that combine facts from several lines fire only if this line holds
    // all of them. The game-program rule, for instance, needs the file name and the system error
    // together here.
    return scan_game_log({std::string(line)}, false, false);
}

}  // namespace kelvoranth::diagnose
