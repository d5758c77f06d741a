#pragma once
// diagnose/agility_files.h: whether the D3D12 Agility SDK files a build
// needs sit verified in a folder. The check arrives with the SDK release
// table; until then it cannot run, and a check that cannot run adds nothing:
// no finding that the files are missing, and never "verified". Any thread.

#include <filesystem>
#include <optional>

namespace kelvoranth::diagnose {

class AgilityFiles {
public:
    virtual ~AgilityFiles() = default;
    // Whether `folder` holds every file that the build of `program` (cloned
    // in `repo_dir`) needs, each in its verified form; none when this
    // cannot be checked.
    [[nodiscard]] virtual std::optional<bool> files_match(const std::filesystem::path& folder,
                                                          const std::filesystem::path& program,
                                                          const std::filesystem::path& repo_dir) const = 0;
};

// The check of this build: it cannot check yet.
class UncheckedAgilityFiles final : public AgilityFiles {
public:
    [[nodiscard]] std::optional<bool> files_match(const std::filesystem::path&, const std::filesystem::path&,
                                                  const std::filesystem::path&) const override {
        return std::nullopt;
    }
};

// The build's Agility SDK counts as verified: the program has a parent
// folder, the files there match, and the program exports the SDK version.
[[nodiscard]] bool agility_verified(const AgilityFiles& check, const std::filesystem::path& program,
                                    const std::filesystem::path& repo_dir);

}  // namespace kelvoranth::diagnose
