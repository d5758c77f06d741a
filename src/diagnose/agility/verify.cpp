/*
 * Chooses the files a program needs and tests a folder against them. required_agility_files goes
 * from the clone's own pins to the program's exported version to the default release; the two
 * folder checks take a set, turn away one that is_checkable refuses, and put its entries through
 * agility_entry_passes.
 */
#include "diagnose/agility/verify.h"

#include <algorithm>
#include <span>
#include <string>
#include <system_error>

#include "diagnose/agility/pe_exports.h"
#include "diagnose/agility/releases.h"
#include "diagnose/agility/source_pins.h"
#include "platform/sha256.h"
#include "records/replace_file.h"

namespace kelvoranth::diagnose::agility {
namespace {

// Stops at the first entry that fails, so the files after it are not hashed.
bool all_pass(const std::filesystem::path& folder, const AgilityFileSet& set) {
    return std::ranges::all_of(
        set, [&](const AgilityFile& entry) { return agility_entry_passes(folder / entry.name, entry); });
}

// "D3D12/" names the same folder as "D3D12", so a trailing separator is
// looked through; a root or "." has no name.
bool named_d3d12(const std::filesystem::path& folder) {
    std::filesystem::path named = folder;
    // "D3D12/" has an empty file name, and parent_path drops the separator; without the
    // relative-path test a bare root would be looked through too.
    if (!named.has_filename() && named.has_relative_path()) named = named.parent_path();
    return named.filename() == "D3D12";
}

}  // namespace

AgilityFileSet required_agility_files(const std::filesystem::path& program, const std::filesystem::path& clone,
                                      const ReleaseTable& table) {
    AgilityFileSet pinned = agility_state(clone);
    // Pins of the layers library alone do not say which runtime to load.
    if (std::ranges::any_of(pinned, [](const AgilityFile& entry) { return entry.name == core_dll; })) return pinned;

    const std::optional<std::string> bytes = records::read_whole_file(program);
    // An unreadable program, a missing export and a version the table lacks all end in the default
    // release.
    if (!bytes) return default_release_set(table);
    const std::optional<std::uint32_t> sdk_version = exported_sdk_version(std::as_bytes(std::span(*bytes)));
    if (!sdk_version) return default_release_set(table);
    const std::optional<AgilityRelease> release = release_for_sdk_version(*sdk_version, table);
    return release ? release_set(*release) : default_release_set(table);
}

bool agility_entry_passes(const std::filesystem::path& file, const AgilityFile& entry) {
    // Has to come first: with no digests listed, the entry would otherwise pass by merely
    // existing.
    if (entry.digest_unknown) return false;
    if (entry.digests.empty()) {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    }
    const std::optional<std::string> digest = platform::file_sha256_hex(file);
    // Compared as text, so letter case counts; collect_digests stores pinned digests in lower
    // case.
    return digest && std::ranges::find(entry.digests, *digest) != entry.digests.end();
}

std::optional<bool> agility_files_match(const std::filesystem::path& program_folder, const AgilityFileSet& set) {
    if (!is_checkable(set)) return std::nullopt;
    return all_pass(program_folder / "D3D12", set);
}

bool agility_folder_verified(const std::filesystem::path& folder, const AgilityFileSet& set) {
    return is_checkable(set) && named_d3d12(folder) && all_pass(folder, set);
}

}  // namespace kelvoranth::diagnose::agility
