/*
 * Keeps a build folder's activity record in step with the commit text in `built_from_file`. That
 * text is read first and decides whether the stored JSON still describes the build. Both writers
 * then fill a complete record and hand it to `write_record`, which replaces the whole file.
 * Nothing is held between the read and the replace, so a change made by another writer in between
 * is lost.
 */
#include "launcher/activity/build_activity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "launcher/workspace/text.h"
#include "platform/clock.h"
#include "platform/handles.h"
#include "records/replace_file.h"

namespace kelvoranth::activity {
namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::generic_category().message(error); }

// The file's bytes, or the system's words for why they could not be read
// (a folder in its place reads as "Is a directory").
std::expected<std::string, std::string> read_text(const fs::path& file) {
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::unexpected(system_text(errno));
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Opening a folder read-only succeeds on Linux, so that mistake surfaces here, at the
        // first read, and not at the open.
        if (n < 0) return std::unexpected(system_text(errno));
        if (n == 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<BuildActivity> read_stored(const fs::path& build_folder) {
    const auto bytes = records::read_whole_file(build_folder / build_activity_file);
    // A missing file and a malformed one both count as no record, so callers fall back to derived
    // or default values.
    if (!bytes) return std::nullopt;
    auto record = BuildActivity::from_json(*bytes);
    if (!record) return std::nullopt;
    return std::move(*record);
}

std::uint64_t seconds_since_epoch(std::chrono::system_clock::time_point at) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // The sign is checked before the cast, because a negative count would turn into a huge
    // unsigned number.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::expected<void, std::string> write_record(const fs::path& build_folder, const BuildActivity& record) {
    // The process id keeps two launchers apart; replace_file adds a unique
    // suffix so two threads of this one never share a temporary file either.
    const std::string stem = fmt::format("build-activity-{}.tmp", ::getpid());
    return records::replace_file(build_folder, build_activity_file, stem, record.to_json());
}

}  // namespace

json::ReadResult<BuildActivity> BuildActivity::from_json(std::string_view bytes) {
    return json::read_bytes<BuildActivity>(bytes);
}

std::string BuildActivity::to_json() const { return json::write_compact(*this); }

std::uint64_t now_seconds() { return seconds_since_epoch(platform::clock().system_now()); }

std::optional<BuildActivity> read_build_activity(const fs::path& build_folder) {
    const auto built_from = read_text(build_folder / built_from_file);
    if (!built_from) return std::nullopt;
    const std::string commit(workspace::trim_unicode(*built_from));
    auto stored = read_stored(build_folder);
    if (stored && stored->commit == commit) return stored;

    struct stat info {};
    if (::stat((build_folder / built_from_file).c_str(), &info) != 0) return std::nullopt;
    BuildActivity derived;
    derived.commit = commit;
    // The modification time of `built_from_file` stands in for the install time when no stored
    // record matches the commit.
    derived.updated = info.st_mtime < 0 ? 0 : static_cast<std::uint64_t>(info.st_mtime);
    // The last run outlives a change of commit, while `ran` stays none because nothing is known
    // about this build.
    if (stored) derived.last_run = stored->last_run;
    return derived;
}

std::expected<void, std::string> record_build(const fs::path& build_folder, bool is_update) {
    const auto built_from = read_text(build_folder / built_from_file);
    if (!built_from) return std::unexpected(built_from.error());
    BuildActivity record;
    record.commit = std::string(workspace::trim_unicode(*built_from));
    if (const auto stored = read_stored(build_folder)) record.last_run = stored->last_run;
    record.updated = now_seconds();
    record.ran = false;
    record.new_install = !is_update;
    return write_record(build_folder, record);
}

std::expected<void, std::string> record_build_run(const fs::path& build_folder) {
    // A derived record may come back here; writing it below turns it into a stored one for the
    // current commit.
    auto record = read_build_activity(build_folder);
    if (!record) return {};
    record->ran = true;
    record->last_run = now_seconds();
    return write_record(build_folder, *record);
}

std::string build_activity_note(std::uint64_t time) {
    const std::uint64_t now = now_seconds();
    // Clamped first, since the unsigned subtraction would wrap for a future time.
    const std::uint64_t age = time > now ? 0 : now - time;
    if (age < 60) return "just now";
    if (age < 120) return "1 minute ago";
    // Division rounds down: 3599 seconds gives 59 minutes, and 7200 seconds skips the singular
    // line and gives 2 hours.
    if (age < 3600) return fmt::format("{} minutes ago", age / 60);
    if (age < 7200) return "1 hour ago";
    if (age < 86400) return fmt::format("{} hours ago", age / 3600);
    if (age < 172800) return "1 day ago";
    return fmt::format("{} days ago", age / 86400);
}

}  // namespace kelvoranth::activity
