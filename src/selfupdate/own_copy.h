#pragma once
// selfupdate/own_copy.h: whether the running copy of the launcher is the
// player's to update. A copy in a folder this user cannot write, or one the
// system's package manager installed (its file list names the program, even
// when the user could write there), is updated by that package manager or by
// the installer it came from; the launcher then says so instead of
// downloading or swapping anything. Any thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::selfupdate {

// Where the answer comes from; tests give their own.
struct CopyFacts {
    // Whether this user may make and rename files in `folder`.
    std::function<bool(const std::filesystem::path& folder)> folder_writable;
    // The package manager's list of the files the launcher's package installed.
    std::filesystem::path package_files = "/var/lib/dpkg/info/kelvoranth.list";
};
[[nodiscard]] CopyFacts system_copy_facts();

// The sentence for a copy the player does not update, naming the releases
// page; none for a copy of the player's own (a build folder, an install
// under the home).
[[nodiscard]] std::optional<std::string> kept_elsewhere(
    const std::filesystem::path& program, std::string_view releases_page, const CopyFacts& facts = system_copy_facts());

[[nodiscard]] std::string kept_elsewhere_sentence(std::string_view releases_page);

}  // namespace kelvoranth::selfupdate
