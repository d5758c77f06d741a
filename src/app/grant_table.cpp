/*
 * Decides whether a window may run a shell command. launcher_grants builds a table from command
 * names to grant entries, each with window label patterns and a content kind, and is_granted looks
 * for one entry that fits both, using label_matches for the labels. A command the table does not
 * name is refused, so a new one needs an entry before a page can use it.
 */
#include "app/grant_table.h"

#include <array>

namespace kelvoranth::app {
namespace {

// The default shell set, by family.
constexpr std::array<std::string_view, 101> default_set{
    // application queries and listener registration
    "app.name", "app.version", "app.identifier", "app.bundle_type", "app.supports_multiple_windows",
    "app.shell_version", "app.register_listener", "app.remove_listener", "clipboard.write_text", "dialog.message",
    "dialog.open", "dialog.save", "event.emit", "event.emit_to", "event.listen", "event.unlisten", "image.new",
    "image.from_bytes", "image.from_path", "image.rgba", "image.size",
    // menus
    "menu.new", "menu.append", "menu.prepend", "menu.insert", "menu.remove", "menu.remove_at", "menu.items", "menu.get",
    "menu.popup", "menu.create_default", "menu.set_as_app_menu", "menu.set_as_window_menu", "menu.text",
    "menu.set_text", "menu.is_enabled", "menu.set_enabled", "menu.set_accelerator", "menu.set_as_windows_menu",
    "menu.set_as_help_menu", "menu.is_checked", "menu.set_checked", "menu.set_icon", "opener.open_url", "path.basename",
    "path.dirname", "path.extname", "path.is_absolute", "path.join", "path.normalize", "path.resolve",
    "path.resolve_directory", "resources.close",
    // tray
    "tray.new", "tray.get_by_id", "tray.remove_by_id", "tray.set_icon", "tray.set_menu", "tray.set_tooltip",
    "tray.set_title", "tray.set_visible", "tray.set_temp_dir_path", "tray.set_icon_as_template",
    "tray.set_show_menu_on_left_click", "tray.set_icon_position", "webview.list", "webview.position", "webview.size",
    "webview.toggle_devtools",
    // window queries, then the four actions the page uses and the internal toggle
    "window.list", "window.scale_factor", "window.inner_position", "window.outer_position", "window.inner_size",
    "window.outer_size", "window.is_fullscreen", "window.is_minimized", "window.is_maximized", "window.is_focused",
    "window.is_decorated", "window.is_resizable", "window.is_maximizable", "window.is_minimizable",
    "window.is_closable", "window.is_visible", "window.is_enabled", "window.is_always_on_top",
    "window.is_always_on_bottom", "window.is_on_all_workspaces", "window.title", "window.current_monitor",
    "window.primary_monitor", "window.monitor_from_point", "window.available_monitors", "window.cursor_position",
    "window.theme", "window.minimize", "window.toggle_maximize", "window.close", "window.start_dragging",
    "window.internal_toggle_maximize"};

}  // namespace

GrantTable launcher_grants() {
    // One entry serves the whole default set. Its patterns hold no wildcard, so they fit only the
    // exact labels main and updater.
    const GrantEntry entry{{"main", "updater"}, ContentKind::local};
    GrantTable table;
    for (std::string_view command : default_set) table[std::string(command)].push_back(entry);
    // Granted again by name beside the default set: the table holds it twice.
    table["window.is_maximized"].push_back(entry);
    // The double entry changes no answer, as is_granted stops at the first fit.
    return table;
}

// None of these names is in default_set, so the table from launcher_grants refuses them.
// is_granted does not consult this list: adding a name here takes no right away.
const std::vector<std::string_view>& ungranted_shell_commands() {
    static const std::vector<std::string_view> commands{
        "window.set_size",       "window.set_position",  "window.maximize",        "window.unmaximize",
        "window.set_fullscreen", "window.set_title",     "window.set_decorations", "window.set_always_on_top",
        "window.show",           "window.hide",          "window.set_focus",       "window.create",
        "window_state.save",     "window_state.restore", "webview.create",         "webview.navigate"};
    return commands;
}

bool label_matches(std::string_view pattern, std::string_view label) {
    // Iterative glob with one back-tracking point, enough for '*' and '?'.
    std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
    // Example: pattern ma*n, label mainn. The star first stands for nothing, but i is not n, so it
    // takes the i; n then fits with one letter left over, so the star takes that n too and the
    // last n fits.
    while (l < label.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == label[l])) {
            ++p;
            ++l;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // A later star replaces the earlier one: the text before it is already matched, and
            // giving the earlier star more could not help.
            star = p++;
            resume = l;
        } else if (star != std::string_view::npos) {
            // resume grows by one at each retry, so the retries stop at the label's end.
            p = star + 1;
            l = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means no match: main? does not fit main, while main* does, its star having
    // been skipped above.
    return p == pattern.size();
}

bool is_granted(const GrantTable& table, std::string_view command, std::string_view window_label, ContentKind content) {
    const auto found = table.find(command);
    if (found == table.end()) return false;
    for (const GrantEntry& entry : found->second) {
        // A fitting label is not enough under another content kind; a later entry may still grant
        // the command.
        if (entry.content != content) continue;
        for (const std::string& pattern : entry.window_patterns)
            if (label_matches(pattern, window_label)) return true;
    }
    return false;
}

std::string command_refused(std::string_view command, std::string_view window_label) {
    return "Command " + std::string(command) + " is not allowed for the window " + std::string(window_label);
}

}  // namespace kelvoranth::app
