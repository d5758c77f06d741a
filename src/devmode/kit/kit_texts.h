#pragma once
// devmode/kit/kit_texts.h: the texts this program carries for the agent kit,
// byte for byte as in the source tree (UTF-8, CR LF). Once-built tables; any
// thread.

#include <span>
#include <string_view>

namespace kelvoranth::dev_kit {

[[nodiscard]] std::string_view agent_tool_text() noexcept;       // kelvoranth-agent.mjs
[[nodiscard]] std::string_view mcp_server_text() noexcept;       // kelvoranth-mcp.mjs
[[nodiscard]] std::string_view text_rule_text() noexcept;        // visible-text.mjs, which both import
[[nodiscard]] std::string_view developer_guide_text() noexcept;  // DEVELOPER.md

struct SkillFile {
    std::string_view name;  // relative to the skill folder, "/" between parts
    std::string_view text;
};

// The skill's ten files, SKILL.md first, then the nine references.
[[nodiscard]] std::span<const SkillFile> skill_files() noexcept;

}  // namespace kelvoranth::dev_kit
