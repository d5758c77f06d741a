// Deleting a save: it is moved into "deleted-saves", never destroyed.
#include <string>
#include <vector>

#include "platform/utf8_text.h"
#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

constexpr std::string_view outside_text = "The save is outside Kelvoranth\u2019s workspace.";
constexpr std::string_view not_a_save_text = "This is not a Kelvoranth save folder.";
constexpr std::string_view redirected_text = "The deleted saves folder is redirected.";

SaveError invalid_input(std::string_view message) {
    return SaveError{SaveErrorKind::invalid_input, std::string(message), {}};
}

// Resolves links and needs the path to exist, so a missing folder fails here.
SaveResult<fs::path> canonical_of(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    return real;
}

// Makes the shape tests independent of spelling: "a/./b/" gives a and b, and "." alone gives
// nothing.
std::vector<std::string> components_of(const fs::path& relative) {
    std::vector<std::string> parts;
    for (const fs::path& part : relative)
        if (!part.empty() && part != ".") parts.push_back(part.native());
    return parts;
}

bool ends_with_game_saves(const std::vector<std::string>& parts) {
    // The size test comes first because size() - 2 would wrap around for fewer than two parts.
    return parts.size() >= 2 && parts[parts.size() - 2] == "7952987A" && parts.back() == "saves";
}

bool is_checkpoint_folder(const std::vector<std::string>& parts) {
    // Exactly two components are required, so neither the checkpoints folder itself nor anything
    // inside a checkpoint qualifies.
    if (parts.size() != 2 || parts[0] != "checkpoints") return false;
    const std::string& name = parts[1];
    return platform::is_valid_utf8(name) && name.size() >= 13 && name.starts_with(detail::checkpoint_prefix);
}

// Where below the unique folder the save goes, and whether it came from the
// shared saves folder; or why it is no save of ours.
struct DeletedName {
    // Must stay relative: joining an absolute path to the unique folder would replace that folder
    // instead of extending it.
    fs::path relative;
    // Decides in delete_save_with whether a failed rename may be followed by copy and removal.
    bool shared = false;
};

// Expects canonical paths, as the comparison is by components alone. With shared folder /s, the
// target /s/p/7952987A/saves becomes "shared-saves/p/7952987A/saves". A target below the shared
// folder without that ending is still tried against the data folder.
SaveResult<DeletedName> deleted_name(const fs::path& data, const std::optional<fs::path>& shared,
                                     const fs::path& target) {
    if (shared && detail::is_at_or_below(target, *shared)) {
        const fs::path relative = target.lexically_relative(*shared);
        if (ends_with_game_saves(components_of(relative)))
            return DeletedName{fs::path("shared-saves") / relative, true};
    }
    if (!detail::is_at_or_below(target, data)) return std::unexpected(invalid_input(outside_text));
    const fs::path relative = target.lexically_relative(data);
    const std::vector<std::string> parts = components_of(relative);
    // Game saves count only below the "data" subfolder, so a save already moved into
    // "deleted-saves" is not accepted again.
    const bool game_save = !parts.empty() && parts.front() == "data" && ends_with_game_saves(parts);
    if (!game_save && !is_checkpoint_folder(parts)) return std::unexpected(invalid_input(not_a_save_text));
    return DeletedName{relative, false};
}

std::error_code remove_whole_tree(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ec;
}

}  // namespace

namespace detail {

// The source is removed only after the copy has fully succeeded. The first half of the error pair
// names the step that failed, because a failed copy may be discarded while a failed removal must
// not cost the copy.
std::expected<void, std::pair<MoveByCopyFailure, SaveError>> move_save_dir_by_copy(
    const fs::path& source, const fs::path& destination, const RemoveTree& remove_tree) {
    if (auto copied = copy_save_tree(source, destination); !copied)
        return std::unexpected(std::pair{MoveByCopyFailure::copy, copied.error()});
    if (const std::error_code removed = remove_tree(source); removed)
        return std::unexpected(std::pair{MoveByCopyFailure::removal, SaveError::from_system(removed)});
    return {};
}

// Checks everything about the target before creating anything, then tries a rename and, for a
// shared save, falls back to copying. The removal step is passed in, so it can be replaced without
// changing this sequence.
SaveResult<fs::path> delete_save_with(const fs::path& data_dir, const std::optional<fs::path>& shared_saves,
                                      const fs::path& target, const RemoveTree& remove_tree) {
    auto data = canonical_of(data_dir);
    if (!data) return std::unexpected(data.error());
    auto save = canonical_of(target);
    if (!save) return std::unexpected(save.error());
    std::optional<fs::path> shared;
    // A shared folder that cannot be resolved is treated as absent, and the target must then
    // qualify through the data folder.
    if (shared_saves)
        if (auto real = canonical_of(*shared_saves)) shared = std::move(*real);

    auto name = deleted_name(*data, shared, *save);
    if (!name) return std::unexpected(name.error());
    std::error_code ec;
    // A plain file can have a matching path too, and only folders are moved.
    if (!fs::is_directory(fs::symlink_status(*save, ec))) return std::unexpected(invalid_input(not_a_save_text));

    const fs::path deleted = *data / "deleted-saves";
    fs::create_directories(deleted, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    auto real_deleted = canonical_of(deleted);
    if (!real_deleted) return std::unexpected(real_deleted.error());
    // The data folder is already canonical, so a difference can only come from "deleted-saves"
    // itself being a link.
    if (*real_deleted != deleted) return std::unexpected(invalid_input(redirected_text));

    auto stamp = process_time_stamp();
    if (!stamp) return std::unexpected(stamp.error());
    // Each deletion gets a folder of its own, so deleting the same save twice does not collide; a
    // stamp already in use makes the creation fail.
    const fs::path unique = deleted / *stamp;
    if (auto made = create_new_folder(unique); !made) return std::unexpected(made.error());
    const fs::path destination = unique / name->relative;

    // Creates the parents only, since the rename needs the destination name itself to be free.
    fs::create_directories(destination.parent_path(), ec);
    if (!ec) {
        auto renamed = rename_no_replace(*save, destination);
        if (renamed) return destination;
        // A save from the data folder gets no copy attempt. The rename moved nothing, so the
        // unique folder holds just empty parents and can go.
        if (!name->shared) {
            fs::remove_all(unique, ec);
            return std::unexpected(renamed.error());
        }
        // The shared folder may lie on another file system (EXDEV).
        auto copied = move_save_dir_by_copy(*save, destination, remove_tree);
        if (copied) return destination;
        // A copy that is complete stays when the source could not be removed
        // entirely: it may be the only whole save left.
        if (copied.error().first == MoveByCopyFailure::removal) return std::unexpected(copied.error().second);
        // The copy failed before any removal, so the source is untouched and the partial copy can
        // be dropped.
        fs::remove_all(unique, ec);
        return std::unexpected(copied.error().second);
    }
    // Built before the cleanup, which overwrites ec with its own result.
    SaveError failure = SaveError::from_system(ec);
    fs::remove_all(unique, ec);
    return std::unexpected(failure);
}

}  // namespace detail

SaveResult<fs::path> delete_save(const fs::path& data_dir, const std::optional<fs::path>& shared_saves,
                                 const fs::path& target) {
    return detail::delete_save_with(data_dir, shared_saves, target, remove_whole_tree);
}

}  // namespace kelvoranth::saves
