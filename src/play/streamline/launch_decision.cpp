/*
 * Turns the menu's saved choice into the variables and log lines of one launch. The choice is read
 * from the text, then narrowed either for a Windows PC or for a runner's folder; both ways set
 * variables only after their file checks have passed, and any refusal leaves none set. The FSR DLL
 * is decided last, because it depends on whether DLSS ended up among the variables. Switch lines
 * the player wrote for these features take the place of the menu's choice.
 */
#include "play/streamline/launch_decision.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "launcher/presets/switch_lines.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"
#include "play/direct_start.h"
#include "play/streamline/streamline_files.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

// Counted in generated frames, so 5 stands for 6x.
constexpr unsigned max_frame_generation_level = 5;

// The F1 menu's saved choice: for every name the last pair of the file.
struct MenuChoice {
    bool dlss = false;
    unsigned level = 0;  // generated frames per rendered one; 0: off
    std::optional<std::string> dlss_mode;
};

// The values are collected first and judged after the loop, so a repeated name counts with its
// last value and the order of different names does not matter.
MenuChoice read_menu(const std::optional<std::string>& menu_text) {
    MenuChoice choice;
    if (!menu_text) return choice;
    std::optional<std::string> dlss, framegen, multiplier;
    for (auto& [name, value] : runtime_settings_pairs(*menu_text)) {
        if (name == "QUASTEL_DLSS")
            dlss = value;
        else if (name == "QUASTEL_FRAMEGEN")
            framegen = value;
        else if (name == "QUASTEL_FRAMEGEN_X")
            multiplier = value;
        else if (name == "QUASTEL_DLSS_MODE")
            choice.dlss_mode = value;
    }
    choice.dlss = dlss == "1";
    // The multiplier counts only while frame generation is on, and it includes the rendered frame:
    // "4" gives level 3 and "9" is cut to 5. Without a usable number of at least 2 the level stays
    // 1, which is 2x; that test also keeps the subtraction from wrapping at 0.
    if (framegen == "1") {
        choice.level = 1;
        if (multiplier) {
            const std::optional<std::uint64_t> times = platform::parse_unsigned(
                platform::trim_white_space(*multiplier), std::numeric_limits<std::uint32_t>::max());
            if (times && *times >= 2)
                choice.level = static_cast<unsigned>(std::min<std::uint64_t>(*times - 1, max_frame_generation_level));
        }
    }
    return choice;
}

bool names_any(std::string_view text, std::initializer_list<std::string_view> names) {
    return std::ranges::any_of(names, [&](std::string_view name) { return presets::switch_lines_name(text, name); });
}

std::string shown(const fs::path& path) { return platform::path_display_text(path); }

// Does not follow symbolic links, so a link to a file does not count. A missing file or a failed
// query gives false and does not throw.
bool is_plain_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// With several NVIDIA cards the highest series decides; 0 means that none was recognised.
unsigned pc_rtx_series(const std::vector<records::GpuSummary>& gpus) {
    unsigned series = 0;
    for (const records::GpuSummary& gpu : gpus)
        if (gpu.vendor == "nvidia") series = std::max(series, rtx_series(gpu.name));
    return series;
}

// Drops the variables but keeps earlier messages, so the log still tells which limits led here.
void turn_off(StreamlineDecision& decision, std::string_view reason) {
    decision.variables.clear();
    decision.messages.push_back(fmt::format("DLSS and frame generation off: {}", reason));
}

// Level 3 is written as 3 generated frames and as multiplier 4. Call this only with the narrowed
// choice and after the file check, since the game acts on what is set here.
void set_variables(StreamlineDecision& decision, const fs::path& folder, const MenuChoice& choice) {
    decision.variables.emplace_back("QUASTEL_STREAMLINE_DIR", shown(folder));
    if (choice.level > 0) {
        decision.variables.emplace_back("QUASTEL_FRAMEGEN", "1");
        decision.variables.emplace_back("QUASTEL_FRAMEGEN_FRAMES", std::to_string(choice.level));
        decision.variables.emplace_back("QUASTEL_FRAMEGEN_X", std::to_string(choice.level + 1));
    }
    if (choice.dlss) {
        decision.variables.emplace_back("QUASTEL_DLSS", "1");
        if (choice.dlss_mode) decision.variables.emplace_back("QUASTEL_DLSS_MODE", *choice.dlss_mode);
    }
}

// `choice` is a copy that each test narrows for the next. An RTX 4070 with a saved 4x starts at
// level 3, drops to 1 for its series, and keeps 2x only if the draw-thread and console tests pass
// too.
void decide_on_windows(StreamlineDecision& decision, const StreamlinePlan& plan, MenuChoice choice,
                       const fs::path& folder, const StreamlineFileCheck& verify) {
    if (!plan.runs_on_windows) return turn_off(decision, "NVIDIA's files are checked on Windows only");
    const unsigned series = pc_rtx_series(plan.gpus);
    if (series < 20) return turn_off(decision, "no NVIDIA RTX card found");
    if (choice.level > 0 && series < 40) {
        decision.messages.emplace_back("frame generation needs an RTX 40 or 50 card: off");
        choice.level = 0;
    } else if (choice.level >= 2 && series < 50) {
        decision.messages.emplace_back("more than 2x needs an RTX 50 card: 2x");
        choice.level = 1;
    }
    // Either switch is enough, though the message names just QUASTEL_THIN.
    if (choice.level > 0 && !switch_is_one(plan.env_text, "QUASTEL_THIN") &&
        !switch_is_one(plan.env_text, "QUASTEL_ASYNC_SUBMIT")) {
        decision.messages.emplace_back(
            "frame generation needs Extra draw threads (QUASTEL_THIN=1 in Launch options): off");
        choice.level = 0;
    } else if (choice.level > 0 && !plan.series_s && !choice.dlss) {
        decision.messages.emplace_back("frame generation on Series X needs DLSS upscaling as well: off");
        choice.level = 0;
    }
    // Has to follow all the narrowing, since a choice of frame generation alone may have shrunk to
    // nothing by now.
    if (!choice.dlss && choice.level == 0) return turn_off(decision, "nothing left to turn on");
    // The list is made from the narrowed choice, so files of a feature just dropped are not asked
    // for. One failed check turns off everything, with the check's own text as the reason.
    const std::vector<std::string_view> files = required_streamline_files(choice.level > 0, choice.dlss);
    if (auto checked = verify(folder, files); !checked) return turn_off(decision, checked.error());
    set_variables(decision, folder, choice);
    decision.messages.push_back(
        fmt::format("using NVIDIA's Streamline: DLSS upscaling {}, frame generation {}, NVIDIA's files in {}",
                    choice.dlss ? "on" : "off",
                    choice.level > 0 ? fmt::format("{}x", choice.level + 1) : std::string("off"), shown(folder)));
}

void decide_through_runner(StreamlineDecision& decision, MenuChoice choice, const fs::path& folder) {
    if (choice.level > 0) {
        decision.messages.emplace_back("frame generation does not run through MetalFX: off");
        choice.level = 0;
    }
    // Frame generation is gone by now, so DLSS upscaling is all that can remain.
    if (!choice.dlss) return turn_off(decision, "nothing left to turn on");
    std::error_code error;
    // The folder itself may be reached through a link, unlike the files in it. Here the files are
    // only tested for being there; `verify` is not used on this way.
    if (!fs::is_directory(fs::status(folder, error)))
        return turn_off(decision, fmt::format("no folder {}", shown(folder)));
    for (const std::string_view name : required_streamline_files(false, true))
        if (!is_plain_file(folder / name))
            return turn_off(decision, fmt::format("{} is not in {}", name, shown(folder)));
    set_variables(decision, folder, choice);
    decision.messages.push_back(
        fmt::format("DLSS upscaling through MetalFX, with the Streamline files in {}; the runner's DLSS setting "
                    "must be on (in CrossOver: the bottle's DLSS)",
                    shown(folder)));
}

bool has_variable(const StreamlineDecision& decision, std::string_view name, std::string_view value) {
    return std::ranges::any_of(decision.variables,
                               [&](const auto& variable) { return variable.first == name && variable.second == value; });
}

void decide_fsr_dll(StreamlineDecision& decision, const StreamlinePlan& plan) {
    // A DLL the player named stays as it is, and a plan without one needs no message.
    if (presets::switch_lines_name(plan.env_text, "QUASTEL_FSR_DLL") || !plan.fsr_dll) return;
    // DLSS may come from the decision or from the player's own lines. If the decision turned it
    // off, its variables are gone and the DLL can still be used.
    if (has_variable(decision, "QUASTEL_DLSS", "1") || switch_is_one(plan.env_text, "QUASTEL_DLSS")) {
        decision.messages.emplace_back("the FSR upscaler DLL is not used while DLSS upscaling is on");
    } else if (is_plain_file(*plan.fsr_dll)) {
        decision.variables.emplace_back("QUASTEL_FSR_DLL", shown(*plan.fsr_dll));
    } else {
        decision.messages.push_back(
            fmt::format("the upscaler DLL {} is not there: the title's FidelityFX upscaler has no file this run",
                        shown(*plan.fsr_dll)));
    }
}

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

unsigned rtx_series(std::string_view adapter_name) {
    std::string name(adapter_name);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the first "rtx" is looked at, and it must begin a word. "NVIDIA GeForce RTX 4070 Ti"
    // gives 40.
    const std::size_t at = name.find("rtx");
    if (at == std::string::npos) return 0;
    if (at > 0 && is_letter_or_digit(name[at - 1])) return 0;
    std::size_t from = at + 3;
    while (from < name.size() && (name[from] == ' ' || name[from] == '\t' || name[from] == '\r' || name[from] == '\n' ||
                                  name[from] == '\f' || name[from] == '\v'))
        ++from;
    std::size_t end = from;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    // The number must end as a word too: "RTX 4070Ti" gives 0, and so does "RTX A4000", where a
    // letter stands in place of the digits.
    if (end < name.size() && is_letter_or_digit(name[end])) return 0;
    const std::string_view digits = std::string_view(name).substr(from, end - from);
    // The third digit leaves out names such as "RTX 4000", which have the right length but are not
    // of the d0d0 form with 5 to 9.
    if (digits.size() != 4 || digits[0] < '2' || digits[1] != '0' || digits[2] < '5' || digits[3] != '0') return 0;
    return static_cast<unsigned>(digits[0] - '0') * 10;
}

bool switch_is_one(std::string_view text, std::string_view name) {
    // One matching line is enough; a later line with the same name and another value does not undo
    // it.
    return std::ranges::any_of(presets::switch_lines(text),
                               [&](const presets::SwitchLine& line) { return line.name == name && line.value == "1"; });
}

StreamlineDecision decide_streamline(const StreamlinePlan& plan, const std::optional<std::string>& menu_text,
                                     const fs::path& streamline_folder, const StreamlineFileCheck& verify) {
    StreamlineDecision decision;
    const MenuChoice choice = read_menu(menu_text);
    const bool left_to_player = names_any(plan.env_text, {"QUASTEL_STREAMLINE_DIR", "QUASTEL_DLSS", "QUASTEL_FRAMEGEN"});
    // With nothing chosen in the menu, neither way is entered and the log gets no line about DLSS.
    if (!left_to_player && (choice.dlss || choice.level > 0)) {
        if (plan.runner_streamline_dir)
            decide_through_runner(decision, choice, *plan.runner_streamline_dir);
        else
            decide_on_windows(decision, plan, choice, streamline_folder, verify);
    }
    // Must come after the Streamline part, whose variables it reads.
    decide_fsr_dll(decision, plan);
    return decision;
}

}  // namespace kelvoranth::play
