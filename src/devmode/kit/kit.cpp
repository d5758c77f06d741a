/*
 * Joins the AgentKit interface to the free functions that write and install the kit, and finds the
 * user's skill folder from the environment.
 */
#include "devmode/kit/kit.h"

#include <optional>

#include "devmode/kit/kit_texts.h"
#include "devmode/kit/kit_writer.h"
#include "platform/env.h"

namespace kelvoranth::dev_kit {
namespace {

// The kit of the texts this program carries, written for the program itself.
class ProgramKit final : public AgentKit {
public:
    std::expected<std::filesystem::path, std::string> write_kit(const std::filesystem::path& workspace) override {
        // The namespace must be spelled out: a bare write_kit would find this method and call
        // itself without end.
        return dev_kit::write_kit(workspace);
    }
    std::string skill_text() const override { return std::string(skill_files().front().text); }
    std::expected<std::filesystem::path, std::string> install_skill(const std::filesystem::path& workspace) override {
        return dev_kit::install_skill(workspace);
    }
};

// An empty variable counts as unset, so an empty USERPROFILE falls through to HOME instead of
// giving a path relative to the current folder.
std::optional<std::string> non_empty_variable(std::string_view name) {
    std::optional<std::string> value = platform::env_var(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<AgentKit> product_kit() { return std::make_shared<ProgramKit>(); }

std::expected<std::filesystem::path, std::string> user_skill_dir() {
    std::optional<std::string> home = non_empty_variable("USERPROFILE");
    if (!home) home = non_empty_variable("HOME");
    if (!home) return std::unexpected(std::string(home_not_set));
    return std::filesystem::path(*home) / ".claude" / "skills" / "kelvoranth";
}

}  // namespace kelvoranth::dev_kit
