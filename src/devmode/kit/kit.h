#pragma once
// devmode/kit/kit.h: the agent kit as the agent runner and the skill install
// reach it (write the kit files for a workspace, give the stored SKILL.md,
// install the skill), and the user's Claude Code skill folder. The kit's
// calls run on their caller's thread and take no lock of their own; the
// callers hold the state lock, so two kit writes never overlap.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelvoranth::dev_kit {

class AgentKit {
public:
    virtual ~AgentKit() = default;
    // Writes the kit under `<workspace>/agent` and answers that folder, or the
    // first failure's sentence (files written before it stay).
    [[nodiscard]] virtual std::expected<std::filesystem::path, std::string> write_kit(
        const std::filesystem::path& workspace) = 0;
    // The stored text of the skill's SKILL.md, with its own line breaks.
    [[nodiscard]] virtual std::string skill_text() const = 0;
    // Refreshes the kit, then replaces the user skill folder with a copy of
    // the kit's skill; answers that folder.
    [[nodiscard]] virtual std::expected<std::filesystem::path, std::string> install_skill(
        const std::filesystem::path& workspace) = 0;
};

// The kit this program carries.
[[nodiscard]] std::shared_ptr<AgentKit> product_kit();

// `.claude/skills/kelvoranth` under USERPROFILE when it is set and not empty,
// else under HOME when that is; else "HOME is not set.". Reads the
// environment on every call.
[[nodiscard]] std::expected<std::filesystem::path, std::string> user_skill_dir();

inline constexpr std::string_view home_not_set = "HOME is not set.";

}  // namespace kelvoranth::dev_kit
