#include "app/bridge_script.h"

#include "json/json.h"

namespace kelvoranth::app {

namespace {

constexpr std::string_view script_start = R"JS((() => {
  if (window.kelvoranth) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelvoranth;
  const listeners = new Map();
  const invoke = (command, args) => {
    if (!handler) return Promise.reject('The launcher shell is not here.');
    return handler.postMessage({ command: String(command), args: args === undefined ? {} : args })
      .then((text) => JSON.parse(text), (error) => { throw (error && typeof error.message === 'string') ? error.message : String(error); });
  };
  const listen = (event, callback) => {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(callback);
    return () => { const set = listeners.get(event); if (set) set.delete(callback); };
  };
  const deliver = (event, payload) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const callback of Array.from(set)) {
      try { callback({ event, payload }); } catch (error) { console.error(error); }
    }
  };
  Object.defineProperty(window, '__kelvoranthDeliver', { value: deliver });
  Object.defineProperty(window, 'kelvoranth', { value: Object.freeze({ invoke, listen, label }) });
})();)JS";

}  // namespace

std::string bridge_script(std::string_view window_label) {
    // The page decides which of its roots to show by the window it runs in.
    json::Writer label(json::compact_layout);
    label.string(window_label);
    std::string script(script_start);
    const std::string_view opening = "(() => {\n";
    script.insert(opening.size(), "  const label = " + label.take() + ";\n");
    return script;
}

std::string event_script(std::string_view event, std::string_view payload_json) {
    json::Writer writer(json::compact_layout);
    writer.string(event);
    return "window.__kelvoranthDeliver && window.__kelvoranthDeliver(" + writer.take() + ", " +
           std::string(payload_json) + ");";
}

}  // namespace kelvoranth::app
