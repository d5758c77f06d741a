#pragma once
// diagnose/agility/checked_files.h: the Agility SDK check of the known-problem
// diagnosis: the files the program needs (pinned by its sources, named by
// its export, or the default release), checked in the D3D12 folder. No
// answer while the needed files' digests are not known. Any thread.

#include <filesystem>
#include <optional>
#include <utility>

#include "diagnose/agility/file_set.h"
#include "diagnose/agility_files.h"

namespace kelvoranth::diagnose::agility {

class CheckedAgilityFiles final : public AgilityFiles {
public:
    CheckedAgilityFiles() = default;
    explicit CheckedAgilityFiles(ReleaseTable table) : table_(std::move(table)) {}

    [[nodiscard]] std::optional<bool> files_match(const std::filesystem::path& folder,
                                                  const std::filesystem::path& program,
                                                  const std::filesystem::path& repo_dir) const override;

private:
    ReleaseTable table_ = built_in_releases();
};

}  // namespace kelvoranth::diagnose::agility
