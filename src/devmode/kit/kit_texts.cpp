/*
 * Gives names to the texts stored in the program by their position in one table, so the order of
 * that table is part of the contract.
 */
#include "devmode/kit/kit_texts.h"

#include <array>
#include <string>

#include "devmode/kit/kit_texts_impl.h"

namespace kelvoranth::dev_kit {
namespace {

constexpr std::size_t script_and_guide_count = 4;
constexpr std::size_t skill_file_count = 10;
constexpr std::string_view skill_source_prefix = "skills/kelvoranth/";

// The index is not checked; the table must hold at least four plus ten entries.
std::string_view stored(std::size_t index) noexcept { return detail::stored_texts()[index].bytes; }

}  // namespace

std::string_view agent_tool_text() noexcept { return stored(0); }
std::string_view mcp_server_text() noexcept { return stored(1); }
std::string_view text_rule_text() noexcept { return stored(2); }
std::string_view developer_guide_text() noexcept { return stored(3); }

std::span<const SkillFile> skill_files() noexcept {
    // Built on the first call and then shared; the rows are views, so no text is copied.
    static const std::array<SkillFile, skill_file_count> files = [] {
        std::array<SkillFile, skill_file_count> rows{};
        const std::span<const detail::StoredText> texts = detail::stored_texts();
        for (std::size_t i = 0; i < skill_file_count; ++i) {
            const detail::StoredText& text = texts[script_and_guide_count + i];
            // The prefix is cut by length: "skills/kelvoranth/SKILL.md" becomes "SKILL.md".
            rows[i] = SkillFile{text.source.substr(skill_source_prefix.size()), text.bytes};
        }
        return rows;
    }();
    return files;
}

}  // namespace kelvoranth::dev_kit
