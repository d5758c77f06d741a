// The pieces of a cargo build that decide or prepare without building: the
// command lines, the metadata, the package and profile, the chosen program.
#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "install/cargo_build.h"
#include "platform/captured_run.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"

namespace kelvoranth::install {
namespace {

// Takes the result of `find` as it comes: a missing member (null) or one that is not a string
// gives false, so callers need no test of their own.
bool is_text(const json::Value* value, std::string_view text) {
    return value != nullptr && value->if_string() != nullptr && *value->if_string() == text;
}

const json::Array* array_at(const json::Value& owner, std::string_view key) {
    const json::Value* member = owner.find(key);
    return member != nullptr ? member->if_array() : nullptr;
}

// The project's Cargo.toml declares the diagnostics profile on a line of its own.
bool declares_diag_profile(const fs::path& project_folder) {
    // A manifest that is missing, unreadable or not valid UTF-8 counts as declaring nothing, which
    // leads `detect_build_profile` to "release" instead of to an error.
    const std::optional<std::string> text = records::read_whole_file(project_folder / "Cargo.toml");
    if (!text || !platform::is_valid_utf8(*text)) return false;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        const std::string_view line = rest.substr(0, feed);
        // The whole trimmed line must equal the header, so an indented one or one ending in a
        // carriage return matches, while "[profile.diag.package]" does not.
        if (platform::trim_white_space(line) == "[profile.diag]") return true;
        // The last line may have no newline. Without this break, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
    }
    return false;
}

bool runtime_has_diagnostics_feature(const json::Value& metadata) {
    const json::Array* packages = array_at(metadata, "packages");
    if (packages == nullptr) return false;
    // The feature must belong to a package named "quastel"; a "diagnostics" feature of another
    // workspace package does not count. Only the key is looked for, so a feature with an empty
    // list is enough.
    return std::ranges::any_of(*packages, [](const json::Value& package) {
        if (!is_text(package.find("name"), "quastel")) return false;
        const json::Value* features = package.find("features");
        return features != nullptr && features->if_object() != nullptr && features->find("diagnostics") != nullptr;
    });
}

// The path's parts as cargo's paths compare: the root, then each name;
// empty parts (doubled or trailing separators) and "." left out.
std::vector<fs::path> path_parts(const fs::path& path) {
    // ".." is kept as a part and no link is resolved, since this works on the text alone:
    // "/b/./target//" gives "/", "b", "target".
    std::vector<fs::path> parts;
    for (const fs::path& part : path)
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

}  // namespace

platform::Command cargo_build_command(const records::ToolState& state, const CargoBuildParams& params, bool locked) {
    platform::Command command = cargo_command(state, params.project_folder);
    if (params.toolchain) command.set_env("RUSTUP_TOOLCHAIN", *params.toolchain);
    // This assignment replaces the whole argument list, so whatever is added has to come after it.
    // `run_build_tool` and `read_cargo_diagnostics` append their own arguments to the finished
    // command for that reason.
    command.args = {"build", "--profile", params.profile, "--target-dir", params.build_folder.string()};
    if (locked) command.args.emplace_back("--locked");
    command.working_dir = params.project_folder;
    if (params.verbose) {
        command.args.emplace_back("-v");
        command.set_env("RUST_BACKTRACE", "full");
    }
    // The feature follows `params.diagnostics` alone, whatever `params.profile` says. The two
    // agree only if the caller fills both from the same decision.
    if (params.diagnostics) {
        command.args.emplace_back("--features");
        command.args.emplace_back("diagnostics");
    }
    return command;
}

runner::RunOutcome run_build_tool(const JobTools& tools, const CargoBuildParams& params, bool bin_wanted,
                                  std::string_view program, bool locked) {
    platform::Command command = cargo_build_command(*tools.state, params, locked);
    command.args.insert(command.args.end(), {"-p", "quastel"});
    // `program` is used only when `bin_wanted` is set. With it and "quastel", the command ends in
    // `-p quastel --bin quastel`; without it, cargo builds the package's default targets.
    if (bin_wanted) {
        command.args.emplace_back("--bin");
        command.args.emplace_back(program);
    }
    return runner::run_logged(tools.target, command);
}

runner::RunOutcome read_cargo_diagnostics(const JobTools& tools, const runner::CargoArtifacts& artifacts,
                                          const CargoBuildParams& params, bool locked) {
    {
        // The artifacts are emptied before cargo starts, so programs named by an earlier run
        // cannot be taken for this run's. The inner block gives the lock back before the same
        // artifacts are handed to the run.
        auto held = artifacts->lock();
        if (!held) return std::unexpected(held.error().message);
        (*held)->clear();
    }
    platform::Command command = cargo_build_command(*tools.state, params, locked);
    command.args.insert(command.args.end(), {"--workspace", "--message-format=json-render-diagnostics"});
    return runner::run_logged_cargo(tools.target, command, artifacts);
}

std::expected<json::Value, std::string> read_cargo_metadata(const records::ToolState& state,
                                                            const fs::path& project_folder) {
    platform::Command command = cargo_command(state, project_folder);
    // `--no-deps` keeps the package list to the workspace's own members, so a dependency called
    // "quastel" is not mistaken for the runtime by the readers of this metadata. The format
    // version is fixed because those readers rely on its member names.
    command.args = {"metadata", "--no-deps", "--format-version", "1"};
    command.working_dir = project_folder;
    const auto run = platform::run_captured(command);
    if (!run)
        return std::unexpected(
            fmt::format("Could not run Cargo metadata: {}", platform::start_failure_reason(command, run.error())));
    // Cargo's own words are the reason, even when it said nothing.
    if (!run->succeeded())
        return std::unexpected(std::string(platform::trim_white_space(platform::lossy_utf8(run->error))));
    auto parsed = json::parse_bytes(run->output);
    if (!parsed) return std::unexpected(fmt::format("Could not read Cargo metadata: {}", parsed.error().text()));
    return std::move(*parsed);
}

std::optional<std::string> runtime_package_for(const records::Project& project, const fs::path& project_folder,
                                               const json::Value& metadata) {
    std::optional<std::string> name = find_runtime_package(metadata);
    // The built-in kind of project takes the name as found. A custom one must pass one of the two
    // tests below, else it has no runtime package and none is returned.
    if (!name || !project.custom) return name;
    // A custom project may name a package "quastel" of its own: it is the
    // runtime only when it sits where the runtime's sources sit, or beside
    // the runtime's companion packages.
    const json::Value* packages = metadata.find("packages");
    if (packages == nullptr || packages->if_array() == nullptr) return std::nullopt;
    for (const fs::path& folder : {fs::path("apps") / "quastel", fs::path("crates") / "quastel", fs::path("quastel")})
        if (platform::is_file(project_folder / folder / "Cargo.toml")) return name;
    if (has_hle_target(*packages)) return name;
    return std::nullopt;
}

std::string detect_build_profile(bool diagnostics, bool has_runtime_package, const fs::path& project_folder,
                                 const json::Value& metadata) {
    // The cheap flags come first, so Cargo.toml is read only when diagnostics are wanted and a
    // runtime package exists. One failed condition is enough for "release", since cargo refuses a
    // profile or a feature the project does not declare.
    if (diagnostics && has_runtime_package && declares_diag_profile(project_folder) &&
        runtime_has_diagnostics_feature(metadata))
        return "diag";
    return "release";
}

std::optional<BinaryCandidate> best_workspace_program(const json::Value& metadata,
                                                      const std::vector<json::Value>& artifacts) {
    const json::Value* packages = metadata.find("packages");
    // Without a list of default members no program is chosen at all, rather than ranking the
    // candidates as if none belonged to a default member.
    const json::Value* members = metadata.find("workspace_default_members");
    if (packages == nullptr || packages->if_array() == nullptr || members == nullptr || members->if_array() == nullptr)
        return std::nullopt;
    std::optional<BinaryCandidate> best;
    for (const json::Value& artifact : artifacts) {
        std::optional<BinaryCandidate> candidate = cargo_package_fields(*packages, *members, artifact);
        // Less means better in `BinaryCandidate`. The comparison is strict, so of two equal
        // candidates the earlier one stays, and messages that describe no program are passed over.
        if (candidate && (!best || *candidate < *best)) best = std::move(candidate);
    }
    return best;
}

std::optional<fs::path> owned_text_or_none(const fs::path& build_folder, const fs::path& program) {
    // Comparing part by part keeps "/b/target2/x" from counting as inside "/b/target", which a
    // comparison of the text's beginning would allow.
    const std::vector<fs::path> folder_parts = path_parts(build_folder);
    const std::vector<fs::path> program_parts = path_parts(program);
    // The size test must come first: `std::equal` reads as many parts of the program as the folder
    // has, and would run past the end of a shorter path.
    if (program_parts.size() < folder_parts.size() ||
        !std::equal(folder_parts.begin(), folder_parts.end(), program_parts.begin()))
        return std::nullopt;
    // For the folder "/b/target" and the program "/b/target/release/quastel" this gives
    // "release/quastel". A program equal to the folder gives an empty path, which is not the same
    // as none.
    fs::path inside;
    for (auto part = program_parts.begin() + static_cast<std::ptrdiff_t>(folder_parts.size());
         part != program_parts.end(); ++part)
        inside /= *part;
    return inside;
}

std::string prefix_not_found_error() { return "prefix not found"; }

}  // namespace kelvoranth::install
