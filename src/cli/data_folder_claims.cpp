#include "cli/data_folder_claims.h"

#include <fmt/core.h>

#include <fstream>
#include <system_error>
#include <variant>

#include "cli/changing.h"
#include "cli/gates.h"
#include "platform/utf8_text.h"
#include "records/utf8.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

// The holder's words, as it wrote them: the first line of a small file, a
// text from outside this process and so never trusted to be UTF-8.
std::string holder_words(const fs::path& file) {
    constexpr std::size_t longest = 300;
    std::ifstream in(file, std::ios::binary);
    std::string text(longest, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    text = text.substr(0, text.find_first_of("\r\n"));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return records::repair_utf8(text);
}

}  // namespace

std::optional<platform::FileLock> hold_window_lock(const fs::path& folder) {
    // Shared: a second window of the folder, or the new program while an
    // update restarts the old one, holds it beside the first.
    auto taken = platform::FileLock::try_take(folder / window_lock_name, platform::LockKind::shared);
    if (!taken || !*taken) return std::nullopt;
    return std::move(**taken);
}

std::expected<bool, std::string> window_open_on(const fs::path& folder) {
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
    auto taken = platform::FileLock::try_take(file, platform::LockKind::exclusive);
    if (!taken) return std::unexpected(taken.error().read_only ? read_only : unclaimed);
    if (!*taken) return std::unexpected(CliFailure{FailureKind::refused, command_running_text(holder_words(file))});
    // Unwritten words only make the next refusal less precise.
    (void)(*taken)->write_text(command_words(command) + "\n");
    return std::move(**taken);
}

}  // namespace kelvoranth::cli
