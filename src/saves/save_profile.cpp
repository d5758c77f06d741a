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

// Everything after the new profile folder exists; on failure the caller removes it.
SaveResult<void> fill_and_activate(const fs::path& workspace, const fs::path& profile, const std::string& id,
                                   const fs::path& temporary, const jobs::SaveChoice& choice) {
    if (choice.kind == jobs::SaveChoice::Kind::copy) {
        const fs::path source(choice.copy_from);
        if (!folder_has_files(source))
            return std::unexpected(SaveError{SaveErrorKind::not_found, "The selected save is empty or missing", {}});
        if (auto copied = copy_save_tree(source, profile / game_saves_subfolder); !copied) return copied;
    }
    if (auto written = write_whole_file(temporary, id); !written) return written;
    if (::rename(temporary.c_str(), (workspace / "active-save").c_str()) != 0)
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
    const fs::path profile = workspace / "profiles" / id;
    if (auto made = detail::create_new_folder(profile); !made) return std::unexpected(made.error());

    const fs::path temporary = workspace / ("active-save-" + id + ".tmp");
    if (auto done = fill_and_activate(workspace, profile, id, temporary, choice); !done) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        fs::remove_all(profile, ignored);
        return std::unexpected(done.error());
    }
    return profile;
}

}  // namespace kelvoranth::saves
