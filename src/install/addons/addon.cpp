/*
 * Turns JSON text into a checked add-on record, and writes the JSON text of the built-in add-on.
 * Reading parses first, then runs three groups of checks in a fixed order and stops at the first
 * that fails, so a caller gets either a record that passed them all or one error text. The
 * built-in add-on is produced as text rather than as a record, so it can go through the same
 * reader as a player's file. Nothing here touches the disk or keeps state between calls.
 */
#include "install/addons/addon.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "records/remote_text.h"

namespace kelvoranth::addons {
namespace {

namespace remote_text = records::remote_text;

// The error text in check_texts spells this number out, as does the field's comment in the header;
// change them together.
constexpr std::size_t longest_id = 40;
constexpr std::string_view switch_prefix = "QUASTEL_";

// The id becomes the last part of a git branch name, so slashes, dots, spaces and capitals are
// refused: "memory-stack" passes, "Memory.Stack" does not.
bool is_addon_id(std::string_view id) noexcept {
    if (id.empty() || id.size() > longest_id) return false;
    return std::ranges::all_of(id, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

bool is_blank(std::string_view text) noexcept { return remote_text::trim_white_space(text).empty(); }

bool holds_line_break(std::string_view text) noexcept { return text.find_first_of("\r\n") != std::string_view::npos; }

bool is_switch_name(std::string_view name) noexcept {
    if (name.size() < switch_prefix.size() || !name.starts_with(switch_prefix)) return false;
    return std::ranges::all_of(name, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// The id goes first because the later messages name the add-on by it. The array's order then
// decides which blank text is reported: with both name and warning blank, the answer is about the
// name.
std::expected<void, std::string> check_texts(const Addon& addon) {
    if (!is_addon_id(addon.id))
        return std::unexpected(
            fmt::format("the id \"{}\" must be 1 to 40 lowercase letters, digits or dashes", addon.id));
    const std::array<std::pair<std::string_view, const std::string*>, 3> texts{
        {{"name", &addon.name}, {"summary", &addon.summary}, {"warning", &addon.warning}}};
    for (const auto& [key, text] : texts)
        if (is_blank(*text)) return std::unexpected(fmt::format("{} has no {}", addon.id, key));
    return {};
}

std::expected<void, std::string> check_extras(const Addon& addon) {
    if (addon.guide && !is_relative_patch_dir(*addon.guide))
        return std::unexpected(addon.id + ": the guide must be a relative path inside the source");
    // The map iterates in name order, so with several bad switches the one reported is the first
    // by name, not the first in the file. A line break in the value gives the same error as a bad
    // name.
    for (const auto& [name, value] : addon.switches)
        if (!is_switch_name(name) || holds_line_break(value))
            return std::unexpected(fmt::format("{}: \"{}\" is not a QUASTEL_* switch", addon.id, name));
    if (std::ranges::any_of(addon.args, [](const std::string& arg) { return arg.empty() || holds_line_break(arg); }))
        return std::unexpected(addon.id + ": launch arguments must be single words");
    return {};
}

// The built-in add-on's switches, in the order its text lists them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> memory_stack_switches{{
    {"QUASTEL_GPU_DETILE", "1"},
    {"QUASTEL_GPU_DETILE_VERIFY", "0"},
    {"QUASTEL_GPU_DETILE_OUT_MB", "512"},
    {"QUASTEL_GPU_DETILE_RAW_MB", "512"},
    {"QUASTEL_GPU_DETILE_TRIM", "1"},
    {"QUASTEL_SLOT_EVICT", "1"},
    {"QUASTEL_SLOT_EVICT_PERCENT", "60"},
    {"QUASTEL_SLOT_EVICT_LOW_PERCENT", "50"},
    {"QUASTEL_BINDLESS_FEEDBACK", "1"},
    {"QUASTEL_ALLOCATOR_TRIM", "1"},
    {"QUASTEL_PRELUDE_POOL", "1"},
    {"QUASTEL_STAGE_POOL_MB", "64"},
    {"QUASTEL_CARD_WINDOW_UPLOAD_MB", "256"},
    {"QUASTEL_BUDGET_PACK", "1"},
    {"QUASTEL_COMPARE_PIECES", "1"},
}};

}  // namespace

// Parse errors get a prefix; the checks' own texts are passed on as they are. check_addon sits
// between the other two so that source and patch errors come after the blank texts and before
// guide, switches and arguments, the order the header promises.
std::expected<Addon, std::string> read_addon(std::string_view text) {
    auto read = json::read_bytes<Addon>(text);
    if (!read) return std::unexpected("not a valid add-on: " + read.error().text());
    const Addon& addon = *read;
    if (auto ok = check_texts(addon); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = check_addon(addon.id, addon.source, addon.patches); !ok)
        return std::unexpected(std::move(ok.error()));
    if (auto ok = check_extras(addon); !ok) return std::unexpected(std::move(ok.error()));
    // `addon` refers into `read`, so the record may be moved out only after the last check has
    // used it.
    return std::move(*read);
}

// `site` is put directly before the repository path, so it must end in "/". The text has to stay
// valid JSON that read_addon accepts, or the add-on is missing from the list and an error stands
// in its place.
std::string builtin_addon_text(std::string_view site) {
    std::vector<std::string> lines{
        "{",
        R"(  "id": "memory-stack",)",
        R"(  "name": "Memory stack",)",
        R"(  "summary": "Cuts VRAM and private memory with no change to what is drawn. On the author's RTX 5080 16 GB: )"
        R"(VRAM about 12.6 GB down to 8.55 GB, private commit about 26 GB down to about 20.5 GB.",)",
        R"(  "source": {)",
        fmt::format(R"(    "repo": "{}ballimor/quastel-memory-stack",)", site),
        R"(    "ref": "3f1d9a6c27e4b85019c6d7e2a4b3f8c9d0e1a257")",
        R"(  },)",
        R"(  "patches": {)",
        R"(    "dir": "patches",)",
        R"(    "base": "b7c40d2")",
        R"(  },)",
        R"(  "switches": {)",
    };
    // JSON allows no comma after the last member: with 15 switches, indexes 0 to 13 get one and
    // index 14 does not. The count comes from the array, so adding a switch needs no change here.
    for (std::size_t index = 0; index < memory_stack_switches.size(); ++index) {
        const auto& [name, value] = memory_stack_switches[index];
        lines.push_back(
            fmt::format(R"(    "{}": "{}"{})", name, value, index + 1 < memory_stack_switches.size() ? "," : ""));
    }
    const std::vector<std::string> tail{
        R"(  },)",
        R"(  "args": [],)",
        R"(  "guide": "AGENTS.md",)",
        R"(  "warning": "Turning this on commits the memory stack's patches to a kelvoranth/memory-stack branch of )"
        R"(this project, then switches the project to that branch. It only applies if the project is close to the )"
        R"(stack's base (b7c40d2). Forks that have moved further do not take the patches: the launcher says so and )"
        R"(changes nothing. The first run after turning it on makes the shaders again (minutes of missing draws). )"
        R"(Turning it off goes back to the project's own branch.")",
        "}",
    };
    lines.insert(lines.end(), tail.begin(), tail.end());
    std::string text;
    // Every line gets CR LF, the closing brace included.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace kelvoranth::addons
