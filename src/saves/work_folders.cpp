// What a save job makes aside before one rename gives it its final name, and
// its removal once the job's process has ended: a job killed half-way leaves
// its work under a name no listing shows, stamped with its maker.
#include <sys/types.h>

#include <cstdio>

#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/process_identity.h"
#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

struct Maker {
    pid_t pid = 0;
    std::optional<std::uint64_t> start_ticks;  // none in names made before start times were kept
};

// The numbers of "<pid>-<start>-<ns>" (or an earlier "<pid>-<ns>") at the
// start of a work stamp.
std::vector<std::uint64_t> stamp_numbers(std::string_view stamp) {
    std::vector<std::uint64_t> numbers;
    while (numbers.size() < 3) {
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), number);
        if (error != std::errc() || end == stamp.data()) break;
        numbers.push_back(number);
        stamp.remove_prefix(static_cast<std::size_t>(end - stamp.data()));
        if (!stamp.starts_with('-')) break;
        stamp.remove_prefix(1);
    }
    return numbers;
}

std::optional<Maker> maker_of(std::string_view stamp) {
    const std::vector<std::uint64_t> numbers = stamp_numbers(stamp);
    if (numbers.size() < 2 || numbers[0] == 0 || numbers[0] > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    Maker maker{static_cast<pid_t>(numbers[0]), std::nullopt};
    if (numbers.size() == 3) maker.start_ticks = numbers[1];
    return maker;
}

// Gone: no such process, or another one that got the id since. A name
// without a start time counts as its maker's while that id runs.
bool maker_is_gone(const Maker& maker) {
    const std::optional<platform::ProcessIdentity> now = platform::process_identity(maker.pid);
    if (!now) return true;
    return maker.start_ticks && now->start_ticks != *maker.start_ticks;
}

// The entries of `folder` whose names start with `prefix`, each with the
// stamp after it, whose maker is gone. Listed first: the caller renames and
// removes them.
std::vector<std::pair<fs::path, std::string>> dead_work(const fs::path& folder, std::string_view prefix) {
    std::vector<std::pair<fs::path, std::string>> found;
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const std::string name = entries->path().filename().native();
        if (!name.starts_with(prefix)) continue;
        std::string stamp = name.substr(prefix.size());
        const std::optional<Maker> maker = maker_of(stamp);
        if (maker && maker_is_gone(*maker)) found.emplace_back(entries->path(), std::move(stamp));
    }
    return found;
}

// Removes the entry itself: a link goes, never what it leads to.
void remove_work(const fs::path& entry) {
    std::error_code ignored;
    fs::remove_all(entry, ignored);
}

bool is_real(const fs::path& path, fs::file_type type) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == type;
}

}  // namespace

void clear_dead_checkpoint_work(const fs::path& checkpoints) {
    for (const std::string_view prefix : {detail::pending_checkpoint_prefix, detail::import_prefix})
        for (const auto& [entry, stamp] : dead_work(checkpoints, prefix)) remove_work(entry);
}

void clear_dead_profile_work(const fs::path& saves_workspace) {
    // The note first: whether its profile got its name decides what it does.
    for (const auto& [note, stamp] : dead_work(saves_workspace, detail::pending_choice_prefix)) {
        const std::vector<std::uint64_t> numbers = stamp_numbers(stamp);
        const std::string id = numbers.size() == 3 ? std::to_string(numbers[2]) : std::string();
        const bool named = !id.empty() &&
                           !is_real(saves_workspace / (std::string(detail::pending_profile_prefix) + stamp),
                                    fs::file_type::directory) &&
                           is_real(saves_workspace / "profiles" / id, fs::file_type::directory);
        // The profile is whole under its name: its job was about to make it
        // the active one, as it now is.
        if (named && is_real(note, fs::file_type::regular) &&
            ::rename(note.c_str(), (saves_workspace / "active-save").c_str()) == 0)
            continue;
        remove_work(note);
    }
    for (const auto& [profile, stamp] : dead_work(saves_workspace, detail::pending_profile_prefix))
        remove_work(profile);
}

void clear_dead_save_work(const fs::path& data_dir, const std::optional<fs::path>& shared_saves) {
    clear_dead_checkpoint_work(data_dir / "checkpoints");
    std::error_code ec;
    fs::directory_iterator builds(data_dir / "data", ec);
    for (; !ec && builds != fs::directory_iterator(); builds.increment(ec))
        if (is_real(builds->path(), fs::file_type::directory)) clear_dead_profile_work(builds->path());
    if (shared_saves) clear_dead_profile_work(*shared_saves);
}

}  // namespace kelvoranth::saves
