// The launch settings a session record keeps, read back from the last
// command, its arguments and the game's saved menu choices.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "launcher/workspace/text.h"
#include "play/session_end.h"
#include "play/session_end_impl.h"

namespace kelvoranth::play {
namespace {

struct UpscalerState {
    bool dlss = false;
    std::optional<std::string> mode;
    // Anything but exactly "off" turns DLSS on. A bare --dlss arrives as no value and leaves an
    // empty mode, which dlss_mode_label shows as "dlss". Turning it off also forgets the mode, so
    // a later QUASTEL_DLSS=1 does not revive an old one.
    void set_from(const std::optional<std::string>& value) {
        if (value == "off") {
            dlss = false;
            mode.reset();
        } else {
            dlss = true;
            mode = value.value_or(std::string());
        }
    }
};

struct RuntimeForm {
    UpscalerState upscaler;
    // None until some source speaks of frame generation, so the record keeps "not said" apart from
    // "off".
    std::optional<bool> fg;
    bool ss = false;
    // The --set pairs wait here until the menu has been applied, because they must win over it.
    SwitchPairs set;
};

// "1" to "6", with at most one leading "+".
bool is_frame_generation_level(std::string_view text) {
    // std::from_chars takes no plus sign, so one is dropped first: "+3" passes, while "++3", "-3"
    // and "3x" do not.
    if (text.starts_with('+')) text.remove_prefix(1);
    unsigned level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && level >= 1 && level <= 6;
}

// Goes from left to right, so a later option overrides an earlier one. A value follows "=" or is
// the next argument, unless that starts with "--"; an argument taken as a value is not read again
// as a name. In "play --dlss quality --framegen", "play" gets no value, --dlss gets "quality" and
// --framegen gets none.
void walk_arguments(const std::vector<std::string>& args, RuntimeForm& form) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string> value;
        const std::size_t equals = name.find('=');
        if (name.starts_with("--") && equals != std::string_view::npos && equals >= 2) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        } else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
            value = args[++i];
        }
        if (name == "--set") {
            if (!value) continue;
            const std::size_t split = value->find('=');
            if (split == std::string::npos) continue;
            const std::string_view pair = *value;
            form.set.emplace_back(workspace::trim_unicode(pair.substr(0, split)),
                                  workspace::trim_unicode(pair.substr(split + 1)));
        } else if (name == "--dlss") {
            form.upscaler.set_from(value);
        } else if (name == "--framegen") {
            // A bare --framegen equals neither word and so means on, as does "--framegen 2".
            form.fg = !(value == "off" || value == "0");
        } else if (name == "--console") {
            form.ss = value == "series-s";
        } else if (name == "--series-s") {
            form.ss = true;
        }
    }
}

// Overrides what the arguments said, but only for names the menu holds. An empty DLSS choice is
// passed over; an empty level, or one out of range such as "7", turns frame generation off.
void apply_menu_choices(const SwitchPairs& menu, RuntimeForm& form) {
    if (const std::string* console = last_value(menu, "QUASTEL_MENU_CONSOLE")) form.ss = *console == "series-s";
    if (const std::string* dlss = last_value(menu, "QUASTEL_MENU_DLSS"); dlss && !dlss->empty())
        form.upscaler.set_from(*dlss);
    if (const std::string* level = last_value(menu, "QUASTEL_MENU_FRAMEGEN"))
        form.fg = is_frame_generation_level(*level);
}

// Changes one setting and leaves the rest. A mode alone does not turn DLSS on, and
// QUASTEL_FRAMEGEN_X can only turn frame generation off, so the order of the lines matters:
// QUASTEL_FRAMEGEN=1 and then QUASTEL_FRAMEGEN_X=0 ends as off, the reverse as on.
void apply_switch(const std::string& name, const std::string& value, RuntimeForm& form) {
    if (name == "QUASTEL_DLSS") {
        form.upscaler.dlss = is_truthy(value);
    } else if (name == "QUASTEL_DLSS_MODE") {
        if (!value.empty()) form.upscaler.mode = value;
    } else if (name == "QUASTEL_FRAMEGEN" || name == "QUASTEL_FSR_FRAMEGEN") {
        form.fg = is_truthy(value);
    } else if (name == "QUASTEL_FRAMEGEN_X") {
        if (value == "0") form.fg = false;
    }
}

void runtime_command_form(const SwitchPairs& env, const std::vector<std::string>& args,
                          const std::optional<SwitchPairs>& menu, bool mac_runner, records::LaunchCfg& cfg) {
    // The order of these steps is the order of precedence, weakest first: arguments, menu choices,
    // the menu's plain switches, --set. With "--dlss quality", a menu choice of "off" and "--set
    // QUASTEL_DLSS=1", DLSS ends on but without its mode, so the label is "dlss".
    RuntimeForm form;
    walk_arguments(args, form);
    if (menu && !menu->empty()) apply_menu_choices(*menu, form);
    if (menu)
        for (const auto& [name, value] : *menu)
            if (!std::string_view(name).starts_with("QUASTEL_MENU_")) apply_switch(name, value, form);
    for (const auto& [name, value] : form.set) apply_switch(name, value, form);

    if (form.upscaler.dlss)
        cfg.up = mac_runner ? std::string("metalfx") : dlss_mode_label(form.upscaler.mode);
    else if (last_value(env, "QUASTEL_FSR_DLL"))
        cfg.up = "fsr";
    cfg.fg = form.fg;
    cfg.ss = form.ss;
}

std::optional<bool> console_from_arguments(const std::vector<std::string>& args) {
    // The two-argument form is looked for through the whole list before the "--console=" form, and
    // the first match decides, unlike in walk_arguments. A "--console" at the very end has no
    // value and is passed over.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--console") return args[i + 1] == "series-s";
    for (const std::string& arg : args)
        if (arg.size() >= 10 && arg.starts_with("--console=")) return arg.substr(10) == "series-s";
    return std::nullopt;
}

void environment_form(const SwitchPairs& env, const std::vector<std::string>& args, bool mac_runner,
                      records::LaunchCfg& cfg) {
    const std::string* dlss = last_value(env, "QUASTEL_DLSS");
    if (dlss && is_truthy(*dlss)) {
        std::optional<std::string> mode;
        if (const std::string* text = last_value(env, "QUASTEL_DLSS_MODE"))
            mode = std::string(workspace::trim_unicode(*text));
        cfg.up = mac_runner ? std::string("metalfx") : dlss_mode_label(mode);
    } else if (last_value(env, "QUASTEL_FSR_DLL")) {
        cfg.up = "fsr";
    }
    // Here a missing switch means off, not unknown; only the console can stay unknown in this
    // form.
    const std::string* framegen = last_value(env, "QUASTEL_FRAMEGEN");
    cfg.fg = framegen && is_truthy(*framegen);
    cfg.ss = console_from_arguments(args);
}

std::optional<double> render_scale(const SwitchPairs& env) {
    const std::string* text = last_value(env, "QUASTEL_RENDER_SCALE");
    if (!text) return std::nullopt;
    std::string_view number = workspace::trim_unicode(*text);
    // std::from_chars takes no leading plus, so "+0.75" needs this to give 0.75. Text after the
    // number, as in "75%", makes the whole value count as none.
    if (number.starts_with('+')) number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    // std::from_chars also reads "inf" and "nan", and a NaN would pass the comparison with zero,
    // so the finite test has to stay.
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

std::string memory_word(records::MemorySaver mode) {
    switch (mode) {
        case records::MemorySaver::Light: return "light";
        case records::MemorySaver::VeryLight: return "very-light";
        case records::MemorySaver::Normal: break;
    }
    return "normal";
}

}  // namespace

// Letter case counts: " off " is not truthy, but "OFF" is.
bool is_truthy(std::string_view value) {
    const std::string_view trimmed = workspace::trim_unicode(value);
    return !trimmed.empty() && trimmed != "0" && trimmed != "off" && trimmed != "false";
}

// The result points into `pairs`, so it holds only while that vector lives unchanged.
const std::string* last_value(const SwitchPairs& pairs, std::string_view name) {
    const auto found =
        std::find_if(pairs.rbegin(), pairs.rend(), [name](const auto& pair) { return pair.first == name; });
    return found == pairs.rend() ? nullptr : &found->second;
}

SwitchPairs parse_switch_lines(std::string_view text) {
    SwitchPairs pairs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line feed `end` is npos and the rest of the text is the last line. "A = b=c"
        // gives the pair ("A", "b=c"). Repeated names stay in file order, which last_value relies
        // on.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = workspace::trim_unicode(line);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        pairs.emplace_back(workspace::trim_unicode(line.substr(0, equals)),
                           workspace::trim_unicode(line.substr(equals + 1)));
    }
    return pairs;
}

std::string dlss_mode_label(const std::optional<std::string>& mode) {
    const std::string lower = workspace::ascii_lower(mode.value_or(std::string()));
    if (lower == "dlaa") return "dlaa";
    if (lower == "quality") return "dlss-q";
    if (lower == "balanced") return "dlss-b";
    if (lower == "performance") return "dlss-p";
    if (lower == "ultraperformance" || lower == "ultra_performance" || lower == "ultra-performance") return "dlss-up";
    return "dlss";
}

records::LaunchCfg launch_config(const SwitchPairs& env, const std::vector<std::string>& args,
                                 const std::optional<std::string>& menu_text, bool mac_runner,
                                 records::MemorySaver memory_mode, const std::optional<std::string>& preset) {
    records::LaunchCfg cfg;
    const std::string* bvh = last_value(env, "QUASTEL_BVH_BUILDER");
    cfg.rt = bvh && is_truthy(*bvh);
    cfg.scale = render_scale(env);
    cfg.msav = memory_word(memory_mode);
    cfg.preset = preset;
    std::optional<SwitchPairs> menu;
    // A menu text that is present but empty still gives a menu with no pairs, and so still selects
    // the runtime command form.
    if (menu_text) menu = parse_switch_lines(*menu_text);
    if (menu || (!args.empty() && args.front() == "play"))
        runtime_command_form(env, args, menu, mac_runner, cfg);
    else
        environment_form(env, args, mac_runner, cfg);
    return cfg;
}

}  // namespace kelvoranth::play
