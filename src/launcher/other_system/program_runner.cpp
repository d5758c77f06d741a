/*
 * Turns the player's runner choice into a checked record and uses that record to rewrite commands.
 * Both the slot update and the command rewrite go through the same check, so they agree on what
 * counts as usable. The rewrite checks the choice afresh and does not read the slot. Each kind of
 * runner has its own helper, which gives either a record or the first sentence of what is missing.
 */
#include "launcher/other_system/program_runner.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "launcher/workspace/text.h"
#include "platform/env.h"
#include "platform/utf8_text.h"

namespace kelvoranth::other_system {

namespace {

// A choice's text as it counts: trimmed, and none when nothing is left.
std::optional<std::string> given(std::string_view text) {
    const std::string_view trimmed = workspace::trim_unicode(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

bool names_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool names_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<fs::path> home_folder() {
    const std::optional<std::string> home = platform::env_var("HOME");
    if (!home) return std::nullopt;
    return platform::path_from_utf8(*home);
}

// The folder is only named here, not looked up; callers find out whether it exists.
std::optional<fs::path> bottles_folder() {
    const std::optional<fs::path> home = home_folder();
    if (!home) return std::nullopt;
    return *home / "Library/Application Support/CrossOver/Bottles";
}

// The system-wide install wins over one in the user's own Applications folder. Without HOME only
// the first place is tried.
std::optional<fs::path> find_crossover_wine() {
    const fs::path inside_app = fs::path("CrossOver.app") / "Contents/SharedSupport/CrossOver/bin/wine";
    const fs::path system_wide = fs::path("/Applications") / inside_app;
    if (names_regular_file(system_wide)) return system_wide;
    if (const std::optional<fs::path> home = home_folder()) {
        const fs::path own = *home / "Applications" / inside_app;
        if (names_regular_file(own)) return own;
    }
    return std::nullopt;
}

// Leaves the record at its default direct start, so a result with a problem never carries a
// runner.
RunnerCheck problem(std::string sentence) {
    RunnerCheck check;
    check.problem = std::move(sentence);
    return check;
}

// The order of the checks decides which sentence the player sees: a missing CrossOver is reported
// before a blank bottle, and a blank bottle before one that is not on disk.
std::expected<RunnerRecord, std::string> crossover_record(const records::Choice& choice) {
    std::optional<fs::path> wine = find_crossover_wine();
    if (!wine) return std::unexpected(std::string("CrossOver was not found in Applications."));
    const std::optional<std::string> bottle = given(choice.bottle);
    if (!bottle) return std::unexpected(std::string("Choose a CrossOver bottle in Settings."));
    const std::optional<fs::path> bottles = bottles_folder();
    if (!bottles || !names_folder(*bottles / platform::path_from_utf8(*bottle)))
        return std::unexpected("The CrossOver bottle " + *bottle + " was not found.");
    return CrossOverRunner{std::move(*wine), *bottle};
}

std::expected<RunnerRecord, std::string> wine_record(const records::Choice& choice) {
    const std::optional<std::string> wine = given(choice.wine);
    if (!wine) return std::unexpected(std::string("Choose the Wine program in Settings."));
    const fs::path program = platform::path_from_utf8(*wine);
    std::error_code ec;
    // exists follows links, so a link to a Wine program passes, while a folder such as an app
    // bundle is turned down.
    if (!fs::exists(program, ec) || fs::is_directory(program, ec))
        return std::unexpected("The Wine program " + *wine + " is not there.");
    const std::optional<std::string> prefix = given(choice.prefix);
    if (!prefix) return std::unexpected(std::string("Choose a Wine prefix folder in Settings."));
    return WineRunner{program, platform::path_from_utf8(*prefix)};
}

}  // namespace

RunnerFindings runner_findings() {
    RunnerFindings findings;
    findings.crossover = find_crossover_wine().has_value();
    if (const std::optional<fs::path> folder = bottles_folder()) {
        std::error_code ec;
        // A missing or unreadable bottles folder sets ec at once, so the loop body never runs and
        // the list stays empty. An error while stepping ends the loop and keeps the names found so
        // far.
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_directory(type_ec))
                findings.bottles.push_back(platform::path_display_text(it->path().filename()));
        }
        // Directory order is unspecified; sorting keeps the list steady between calls.
        std::sort(findings.bottles.begin(), findings.bottles.end());
    }
    return findings;
}

RunnerCheck check_runner_choice(const records::Choice& choice) {
    std::expected<RunnerRecord, std::string> record = DirectStart{};
    switch (choice.kind) {
        // Returns before the override is looked at, so a choice of "none" has no Streamline folder
        // even with metalfx on.
        case records::Kind::none: return {};
        case records::Kind::crossover: record = crossover_record(choice); break;
        case records::Kind::wine: record = wine_record(choice); break;
    }
    if (!record) return problem(std::move(record.error()));
    RunnerCheck check;
    check.record = std::move(*record);
    if (choice.metalfx) {
        if (const std::optional<std::string> folder = given(choice.streamline_dir))
            check.streamline_override = platform::path_from_utf8(*folder);
    }
    return check;
}

// The slot is replaced even when the check finds a problem: an earlier runner then gives way to a
// direct start instead of staying in force.
std::optional<std::string> runner_command(RunnerSlot& slot, const records::Choice& choice) {
    RunnerCheck check = check_runner_choice(choice);
    slot.store(std::move(check.record), std::move(check.streamline_override));
    return std::move(check.problem);
}

// With bottle "Games", the command "/g/a.exe -x" becomes the CrossOver wine program with the
// arguments "--bottle", "Games", "/g/a.exe", "-x". The runner's own arguments must come before the
// game's program, since what follows the program belongs to the game.
std::expected<platform::Command, std::string> command_for_windows_program(const platform::Command& command,
                                                                          const records::Choice& choice) {
    const RunnerCheck check = check_runner_choice(choice);
    // Starting from a copy keeps everything not replaced below, such as the working folder; only
    // the arguments are rebuilt.
    platform::Command through = command;
    through.args.clear();
    if (const auto* wine = std::get_if<WineRunner>(&check.record)) {
        through.program = wine->wine;
        through.set_env("WINEPREFIX", wine->prefix.string());
    } else if (const auto* crossover = std::get_if<CrossOverRunner>(&check.record)) {
        through.program = crossover->wine;
        through.args = {"--bottle", crossover->bottle};
    } else {
        return std::unexpected(std::string(windows_program_refusal));
    }
    through.args.push_back(command.program.string());
    through.args.insert(through.args.end(), command.args.begin(), command.args.end());
    return through;
}

}  // namespace kelvoranth::other_system
