// app/bridge_script.h: the small script the shell adds to its own pages as a
// user script (so the page's policy needs no nonce for it): `invoke(command,
// args)` as a Promise over the script-message handler, and `listen(event,
// handler)` for the events the shell pushes, and `label`, the window's label.
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvoranth::app {

inline constexpr std::string_view message_handler_name = "kelvoranth";

[[nodiscard]] std::string bridge_script(std::string_view window_label);

// The script that delivers one event to the page's listeners.
[[nodiscard]] std::string event_script(std::string_view event, std::string_view payload_json);

}  // namespace kelvoranth::app
