// app/grant_table.h: which shell commands a page may call, from which window.
// Built once with the application context, then read-only; any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::app {

enum class ContentKind { local, remote };

struct GrantEntry {
    std::vector<std::string> window_patterns;  // globs over window labels: '*' any run, '?' one character
    ContentKind content = ContentKind::local;
};

// Keyed by command name, in key order; a command may hold more than one entry.
using GrantTable = std::map<std::string, std::vector<GrantEntry>, std::less<>>;

// The launcher's one capability, resolved: the default shell set plus the
// window, dialog, clipboard and opener commands the page uses, for `main` and `updater`.
[[nodiscard]] GrantTable launcher_grants();

// Shell commands the shell knows but grants to nobody (the page must not size
// or maximise the window directly, nor touch the window-state memory).
[[nodiscard]] const std::vector<std::string_view>& ungranted_shell_commands();

// A glob over a window label; '*' matches any run of characters, '?' one.
[[nodiscard]] bool label_matches(std::string_view pattern, std::string_view label);

// Allowed when some entry for exactly `command` matches the label and is local.
[[nodiscard]] bool is_granted(const GrantTable& table, std::string_view command, std::string_view window_label,
                              ContentKind content);

// The shell's refusal of a known command the window may not call.
[[nodiscard]] std::string command_refused(std::string_view command, std::string_view window_label);

}  // namespace kelvoranth::app
