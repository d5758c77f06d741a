/*
 * Converts the remembered window states between JSON text and a map keyed by window label. Reading
 * is strict per entry and lenient overall: an entry with a missing or unfit field is dropped while
 * the others stay. Both directions leave out the labels that are not remembered.
 */
#include "app/window_state.h"

#include <limits>

#include "json/json.h"

namespace kelvoranth::app {
namespace {

// The parser keeps non-negative and negative numbers apart, so each kind is checked against its
// own end of the int range: 2147483647 fits, 2147483648 is refused, -10 takes the second branch.
// On false `out` is untouched.
bool read_int(const json::Value& entry, std::string_view key, int& out) {
    const json::Value* v = entry.find(key);
    if (v == nullptr) return false;
    if (const auto* u = v->if_unsigned(); u && *u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(*u);
        return true;
    }
    if (const auto* n = v->if_negative(); n && *n >= std::numeric_limits<int>::min()) {
        out = static_cast<int>(*n);
        return true;
    }
    return false;
}

bool read_flag(const json::Value& entry, std::string_view key, bool& out) {
    const json::Value* v = entry.find(key);
    if (v == nullptr || v->if_bool() == nullptr) return false;
    out = *v->if_bool();
    return true;
}

}  // namespace

bool remembers_window_state(std::string_view label) { return label != "splash" && label != "updater"; }

WindowStates read_window_states(std::string_view text) {
    WindowStates states;
    auto tree = json::parse_text(text);
    if (!tree || tree->if_object() == nullptr) return states;
    for (const auto& [label, entry] : *tree->if_object()) {
        WindowState s;
        if (!remembers_window_state(label)) continue;
        // All eight fields must be read, and a width or height of 0 or less drops the entry; x and
        // y may be negative. A half-filled `s` never reaches the map, because the emplace runs
        // only after the whole chain holds.
        if (read_int(entry, "x", s.x) && read_int(entry, "y", s.y) && read_int(entry, "width", s.width) &&
            read_int(entry, "height", s.height) && read_flag(entry, "maximized", s.maximized) &&
            read_flag(entry, "visible", s.visible) && read_flag(entry, "decorated", s.decorated) &&
            read_flag(entry, "fullscreen", s.fullscreen) && s.width > 0 && s.height > 0)
            states.emplace(label, s);
    }
    return states;
}

std::string write_window_states(const WindowStates& states) {
    json::Object root;
    for (const auto& [label, s] : states) {
        if (!remembers_window_state(label)) continue;
        root.emplace(label, json::Object{{"x", s.x},
                                         {"y", s.y},
                                         {"width", s.width},
                                         {"height", s.height},
                                         {"maximized", s.maximized},
                                         {"visible", s.visible},
                                         {"decorated", s.decorated},
                                         {"fullscreen", s.fullscreen}});
    }
    return json::write_pretty(json::Value(std::move(root)));
}

}  // namespace kelvoranth::app
