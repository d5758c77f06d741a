#pragma once
// devmode/kit/kit_writer.h: writing the agent kit under `<workspace>/agent`
// and copying its skill into the user's Claude Code skills folder. Caller's
// thread, no lock of its own (the callers hold the state lock, so two kit
// writes of one process never overlap).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kelvoranth::dev_kit {

// "<where>: <the error's message>", the path as the player reads it.
[[nodiscard]] std::string failure_at(const std::filesystem::path& where, const std::error_code& error);

struct KitFile {
    std::string name;  // relative to the kit folder, "/" between parts
    std::string bytes;
    bool is_program = false;  // the command shim: written runnable
};

// The kit's files in writing order: the two scripts, the guide, kit.json, the
// command shim (only with a known program path), then the ten skill files.
[[nodiscard]] std::vector<KitFile> kit_files(const std::optional<std::filesystem::path>& launcher);

// kit.json: the program's display text (empty when unknown) and the version,
// indented by two spaces, no line break after the closing brace.
[[nodiscard]] std::string kit_record(const std::optional<std::filesystem::path>& launcher);

// The shim `kelvoranth`: a sh script running the program with `cli` and the
// same arguments, the path quoted the POSIX way.
[[nodiscard]] std::string command_shim(const std::filesystem::path& launcher);

// This process's program file (/proc/self/exe), when the system can tell.
[[nodiscard]] std::optional<std::filesystem::path> own_program();

// Writes every file whose content differs and leaves equal ones untouched;
// answers the kit folder, or the first failure's sentence (earlier files stay).
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_kit(
    const std::filesystem::path& workspace, const std::optional<std::filesystem::path>& launcher);
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_kit(const std::filesystem::path& workspace);

// Refreshes the kit, then replaces the user skill folder (`user_skill_dir`)
// with a copy of the kit's skill; answers that folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> install_skill(const std::filesystem::path& workspace);

}  // namespace kelvoranth::dev_kit
