#include "saves/save_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/handles.h"
#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

SaveError system_error_now() { return SaveError::from_system(std::error_code(errno, std::generic_category())); }

// Creates or replaces `file` with exactly `text`.
SaveResult<void> write_whole_file(const fs::path& file, const std::string& text) {
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd) return std::unexpected(system_error_now());
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd.get(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return std::unexpected(system_error_now());
        written += static_cast<std::size_t>(put);
    }
    return {};
}

// The profile is made aside and named by one rename once whole, its choice
// noted beside it first; a last rename makes it the active one. A job killed
// on the way leaves only what `clear_dead_profile_work` sets right.
struct ProfileWork {
    fs::path aside;  // .profile-<work stamp>
    fs::path note;   // .active-save-<work stamp>, holding the id
    fs::path named;  // profiles/<id>
};

SaveResult<void> make_and_activate(const fs::path& workspace, const ProfileWork& work, const std::string& id,
                                   const jobs::SaveChoice& choice, bool& named) {
    if (auto made = detail::create_new_folder(work.aside); !made) return made;
    detail::stop_here_for_test("profile-made");
    if (choice.kind == jobs::SaveChoice::Kind::copy) {
        const fs::path source(choice.copy_from);
        if (!folder_has_files(source))
            return std::unexpected(SaveError{SaveErrorKind::not_found, "The selected save is empty or missing", {}});
        if (auto copied = copy_save_tree(source, work.aside / game_saves_subfolder); !copied) return copied;
    }
    if (auto written = write_whole_file(work.note, id); !written) return written;
    detail::stop_here_for_test("profile-noted");
    if (auto renamed = detail::rename_no_replace(work.aside, work.named); !renamed) return renamed;
    named = true;
    detail::stop_here_for_test("profile-named");
    if (::rename(work.note.c_str(), (workspace / "active-save").c_str()) != 0)
        return std::unexpected(system_error_now());
    return {};
}

}  // namespace

SaveResult<fs::path> begin_save_profile(const fs::path& workspace, const jobs::SaveChoice& choice) {
    if (choice.kind == jobs::SaveChoice::Kind::keep_going) return read_active_profile(workspace);

    const auto since_1970 = platform::clock().system_now().time_since_epoch();
    if (since_1970.count() < 0)
        return std::unexpected(SaveError{SaveErrorKind::system, "The system clock reads a time before 1970", {}});
    const std::string id = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count());

    std::error_code ec;
    fs::create_directories(workspace / "profiles", ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    clear_dead_profile_work(workspace);
    const fs::path named = workspace / "profiles" / id;
    if (fs::exists(fs::symlink_status(named, ec)))
        return std::unexpected(SaveError::from_system(std::make_error_code(std::errc::file_exists)));
    auto stamp = detail::work_stamp();
    if (!stamp) return std::unexpected(stamp.error());
    // The stamp's own nanoseconds give way to the profile's id, which the
    // note's name must carry.
    const std::string owner = stamp->substr(0, stamp->rfind('-') + 1) + id;
    const ProfileWork work{workspace / (std::string(detail::pending_profile_prefix) + owner),
                           workspace / (std::string(detail::pending_choice_prefix) + owner), named};
    bool was_named = false;
    if (auto done = make_and_activate(workspace, work, id, choice, was_named); !done) {
        std::error_code ignored;
        fs::remove_all(work.aside, ignored);
        // Named but never made active: nothing names it, so it goes too.
        if (was_named) fs::remove_all(work.named, ignored);
        fs::remove(work.note, ignored);
        return std::unexpected(done.error());
    }
    return named;
}

}  // namespace kelvoranth::saves
