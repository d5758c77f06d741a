#include "devmode/kit/kit.h"

#include <optional>

#include "platform/env.h"

namespace kelvoranth::dev_kit {
namespace {

// The kit's files are not part of this program yet: every call says so
// through its own failure path.
class UnavailableKit final : public AgentKit {
public:
    std::expected<std::filesystem::path, std::string> write_kit(const std::filesystem::path&) override {
        return std::unexpected(std::string(kit_unavailable));
    }
    std::string skill_text() const override { return {}; }
    std::expected<std::filesystem::path, std::string> install_skill(const std::filesystem::path&) override {
        return std::unexpected(std::string(kit_unavailable));
    }
};

std::optional<std::string> non_empty_variable(std::string_view name) {
    std::optional<std::string> value = platform::env_var(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<AgentKit> product_kit() { return std::make_shared<UnavailableKit>(); }

std::expected<std::filesystem::path, std::string> user_skill_dir() {
    std::optional<std::string> home = non_empty_variable("USERPROFILE");
    if (!home) home = non_empty_variable("HOME");
    if (!home) return std::unexpected(std::string(home_not_set));
    return std::filesystem::path(*home) / ".claude" / "skills" / "kelvoranth";
}

}  // namespace kelvoranth::dev_kit
