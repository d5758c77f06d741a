/*
 * Produces the JavaScript that links the page to the launcher. bridge_script gives the setup
 * script, which defines window.kelvoranth with invoke for commands and listen for events.
 * event_script gives a short call into the deliver function that setup left on the window, which
 * passes the payload to each listener of that event.
 */
#include "app/bridge_script.h"

#include "app/command_message.h"
#include "json/json.h"

namespace kelvoranth::app {

namespace {

// Uses label, maxNesting and tooDeepText, which bridge_script puts in. A second run in the same
// page returns at once, keeping the listeners already registered. The message object counts as
// depth 1 and args as depth 2, so an object directly inside args is at depth 3; plain values are
// not counted. deliver loops over a copy of the set, so a callback may unsubscribe during
// delivery.
constexpr std::string_view script_start = R"JS((() => {
  if (window.kelvoranth) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelvoranth;
  const listeners = new Map();
  // WebKit's message passing ends the page's process on a value nested some
  // thousands deep, and the launcher reads no message nested deeper than
  // maxNesting: such a message is refused here, before it is posted.
  // Iterative, so the check itself has no depth limit.
  const nestedTooDeep = (value) => {
    const open = [[value, 1]];
    while (open.length > 0) {
      const [item, depth] = open.pop();
      if (item === null || typeof item !== 'object') continue;
      if (depth > maxNesting) return true;
      for (const child of Object.values(item)) open.push([child, depth + 1]);
    }
    return false;
  };
  const invoke = (command, args) => {
    if (!handler) return Promise.reject('The launcher shell is not here.');
    const message = { command: String(command), args: args === undefined ? {} : args };
    if (nestedTooDeep(message)) return Promise.reject(tooDeepText);
    return handler.postMessage(message)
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
    // Going through the JSON writer yields a quoted and escaped literal, so a quote in the label
    // can't end the string early.
    label.string(window_label);
    json::Writer too_deep(json::compact_layout);
    too_deep.string(message_too_deep);
    std::string script(script_start);
    // Must equal the first line of script_start, since only its length is used: the constants go
    // in at offset 9, just inside the function and ahead of its first statement. Change both
    // together.
    const std::string_view opening = "(() => {\n";
    script.insert(opening.size(), "  const label = " + label.take() +
                                      ";\n  const maxNesting = " + std::to_string(max_message_nesting) +
                                      ";\n  const tooDeepText = " + too_deep.take() + ";\n");
    return script;
}

// The event name is quoted here, but payload_json is pasted in as it is and must already be valid
// JSON. The guard in front makes the call do nothing in a page where the setup script has not run.
std::string event_script(std::string_view event, std::string_view payload_json) {
    json::Writer writer(json::compact_layout);
    writer.string(event);
    return "window.__kelvoranthDeliver && window.__kelvoranthDeliver(" + writer.take() + ", " +
           std::string(payload_json) + ");";
}

}  // namespace kelvoranth::app
