#include "cli/data_folder_claims.h"

#include <fmt/core.h>
#include <unistd.h>

#include <cstdio>

#include <system_error>
#include <variant>

#include "cli/changing.h"
#include "cli/gates.h"
#include "platform/record_file.h"
#include "platform/utf8_text.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

// A line another process wrote, shown by the refusal and the window's banner:
// the one rule for text from outside (no escape, control or direction
// override gets through, and it is never trusted to be UTF-8).
std::string shown_line(std::string text) {
    privacy::make_visible(text);
    return text;
}

// Read by the record rule: a FIFO or a link there reads as nothing.
std::string file_start(const fs::path& file, std::size_t longest) {
    auto opened = platform::open_record(file, platform::RecordOpen::read);
    if (!opened || !*opened) return {};
    std::string text(longest, '\0');
    const ssize_t count = ::read((*opened)->get(), text.data(), text.size());
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

// A link, FIFO or folder planted at a lock's place is set aside, said on
// standard error, so the lock can be made and nothing waits on it.
void set_planted_aside(const fs::path& file) {
    if (const std::optional<std::string> line = platform::set_aside_if_planted(file))
        std::fprintf(stderr, "kelvoranth: %s\n", line->c_str());
}

// The holder's words, as it wrote them: the first line of a small file.
std::string holder_words(const fs::path& file) {
    const std::string text = file_start(file, 300);
    return shown_line(text.substr(0, text.find_first_of("\r\n")));
}

// The progress file: the stage on the first line, then the log lines.
constexpr std::size_t progress_lines_kept = 6;
constexpr std::size_t progress_line_longest = 400;

std::string progress_line(std::string_view line) {
    return shown_line(std::string(line.substr(0, progress_line_longest)));
}

}  // namespace

std::optional<platform::FileLock> hold_window_lock(const fs::path& folder) {
    // Shared: a second window of the folder, or the new program while an
    // update restarts the old one, holds it beside the first.
    set_planted_aside(folder / window_lock_name);
    auto taken = platform::FileLock::try_take(folder / window_lock_name, platform::LockKind::shared);
    if (!taken || !*taken) return std::nullopt;
    return std::move(**taken);
}

std::expected<bool, std::string> window_open_on(const fs::path& folder) {
    set_planted_aside(folder / window_lock_name);
    auto locked = platform::is_file_locked(folder / window_lock_name);
    if (!locked) return std::unexpected(std::string(window_lock_unreadable));
    return *locked;
}

std::string command_words(const CommandKind& command) {
    if (const auto* job = std::get_if<Job>(&command)) return fmt::format("{} {}", job_word(job->kind), job->repo);
    if (const auto* set = std::get_if<Set>(&command))
        return fmt::format("set {} {}", option_word(set->option), set->value ? "true" : "false");
    if (const auto* harness = std::get_if<Harness>(&command)) return fmt::format("harness {}", harness->repo);
    return {};
}

void write_command_progress(const fs::path& folder, std::string_view stage, std::span<const std::string> lines) {
    std::string text = progress_line(stage) + "\n";
    const std::size_t first = lines.size() > progress_lines_kept ? lines.size() - progress_lines_kept : 0;
    for (std::size_t i = first; i < lines.size(); ++i) text += progress_line(lines[i]) + "\n";
    // Made aside under a name of its own and renamed: no link planted at a
    // fixed temporary name is written through. A view only: not flushed.
    (void)platform::write_record(folder / command_progress_name, text, false);
}

std::optional<state::CommandHold> command_holding(const fs::path& folder) {
    const fs::path lock = folder / command_lock_name;
    auto locked = platform::is_file_locked(lock);
    if (!locked || !*locked) return std::nullopt;
    state::CommandHold hold;
    hold.words = holder_words(lock);
    const std::string progress =
        file_start(folder / command_progress_name, (progress_lines_kept + 1) * (progress_line_longest + 1));
    std::size_t start = 0;
    for (bool first = true; start < progress.size(); first = false) {
        const std::size_t end = progress.find('\n', start);
        if (end == std::string::npos) break;  // a last line without its end is not whole
        std::string line = shown_line(progress.substr(start, end - start));
        if (first)
            hold.stage = std::move(line);
        else
            hold.lines.push_back(std::move(line));
        start = end + 1;
    }
    return hold;
}

std::string command_running_text(std::string_view running) {
    if (running.empty())
        return "Another command is changing Kelvoranth's data now: wait for it to finish, then try again.";
    return fmt::format(
        "Another command is changing Kelvoranth's data now (cli {}): wait for it to finish, then try again.", running);
}

std::expected<platform::FileLock, CliFailure> claim_data_folder(const fs::path& folder, const CommandKind& command) {
    const CliFailure unclaimed{
        FailureKind::error,
        fmt::format("could not check whether another command is changing Kelvoranth's data, so {} was not started",
                    started_name(command))};
    // A folder that cannot be written is said so: the lock would fail for
    // the same reason, and "could not check" would hide it.
    const CliFailure read_only{FailureKind::error,
                               fmt::format(
                                   "Kelvoranth's data folder {} is read-only, so this command cannot change anything.",
                                   platform::path_display_text(folder))};
    std::error_code error;
    fs::create_directories(folder, error);
    if (error == std::errc::read_only_file_system || error == std::errc::permission_denied)
        return std::unexpected(read_only);
    if (error) return std::unexpected(unclaimed);
    const fs::path file = folder / command_lock_name;
    set_planted_aside(file);
    auto taken = platform::FileLock::try_take(file, platform::LockKind::exclusive);
    if (!taken) return std::unexpected(taken.error().read_only ? read_only : unclaimed);
    if (!*taken) return std::unexpected(CliFailure{FailureKind::refused, command_running_text(holder_words(file))});
    // Unwritten words only make the next refusal less precise.
    (void)(*taken)->write_text(command_words(command) + "\n");
    // An earlier command's progress is not this one's.
    set_planted_aside(folder / command_progress_name);
    fs::remove(folder / command_progress_name, error);
    return std::move(**taken);
}

}  // namespace kelvoranth::cli
