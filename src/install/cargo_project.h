#pragma once
// install/cargo_project.h: what a clone builds. Where its Cargo project is
// (the clone itself or one folder down, runtime workspaces preferred),
// whether cargo's metadata describes a Quastel runtime workspace and which
// binary is its runtime, which of cargo's build messages names the program
// to record, and where the runtime's program lies in a build output folder.
// Pure functions of their inputs and the file system; any thread. The
// metadata readers never fail: a value of unexpected shape finds nothing.

#include <compare>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "launcher/project_files/cargo_folders.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The project's Cargo folders are found below the launcher, where the
// presets look for play scripts too.
using project_files::find_cargo_manifest;
using project_files::nested_cargo_projects;

// The runtime's binary name when the metadata describes a runtime workspace:
// "quastel" when the first "quastel" package has a binary of that name, else
// that package's only binary when the workspace has a companion package.
[[nodiscard]] std::optional<std::string> find_runtime_package(const json::Value& metadata);
// Whether a package of the clone may be the runtime's: some Cargo.toml under
// it (the .git and target folders aside) names it, writes a name with an
// escape, or the clone is too big to look through. False means cargo's
// metadata cannot name a runtime package, since a package's name is written
// in its own manifest.
[[nodiscard]] bool may_hold_runtime_package(const fs::path& clone);
// The package list holds a package named "quastel-hle" or "quastel-loader".
[[nodiscard]] bool has_hle_target(const json::Value& packages);

// What one build message says about a runnable program. The members are in
// their order of comparison; the least candidate is the best: a binary of a
// default member, then the package's default_run, then the binary named like
// its package, then by name, then by path.
struct BinaryCandidate {
    bool not_default_member = true;
    bool not_default_run = true;
    bool name_differs = true;
    std::string target_name;
    std::string executable;  // as cargo printed it
    friend auto operator<=>(const BinaryCandidate&, const BinaryCandidate&) = default;
};

// The candidate a build message describes, or none when it names no built
// binary of a listed package.
[[nodiscard]] std::optional<BinaryCandidate> cargo_package_fields(
    const json::Value& packages, const json::Value& default_members, const json::Value& message);

// `folder`/quastel, whether or not it exists.
[[nodiscard]] fs::path runtime_program_in(const fs::path& folder);

}  // namespace kelvoranth::install
