// app/shell.h: the launcher's windows on GTK 3 + WebKitGTK: the `main` window
// and, while the launcher updates itself, the `updater` window, each showing
// the embedded page with its command channel and events. Create, run and
// test it on the GTK main thread; `emit` from any thread.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/command_sink.h"
#include "app/page_rest.h"
#include "app/page_restarts.h"

namespace kelvoranth::app {

struct ShellOptions {
    std::shared_ptr<CommandSink> sink = std::make_shared<UnavailableCommandSink>();
    std::shared_ptr<AgentEventSource> agent_events;  // null: no agent run yet
    // The shell's own files: the web view's storage and ".window-state.json".
    std::filesystem::path data_folder;
    // The folder of the web process's extension (page_extensions_folder beside the program); empty: none, the page's
    // garbage left to the engine's own timing.
    std::filesystem::path page_extensions{};
    PageRestRule page_rest{};
    // The listening socket of app/window_front.h (kept open by the caller for
    // the shell's life); -1: a later start of this folder is not answered.
    int front_requests = -1;
};

// What the web engine reads from the environment when it starts its
// processes. Call before the program's first thread: it sets variables.
void prepare_web_engine();

class Shell {
public:
    // Initialises GTK on the calling thread, which becomes the main thread.
    [[nodiscard]] static std::expected<std::unique_ptr<Shell>, std::string> open(const AppContext& context,
                                                                                 ShellOptions options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Sends `event` to every window's page; queued until the page has loaded. Any thread.
    void emit(std::string_view event, std::string payload_json);

    // Runs the main loop until the main window closes, an update restart
    // ends the program, or `quit`.
    void run();
    void quit();
    // True once the program is ending to restart into its update.
    [[nodiscard]] bool exiting_for_update() const;

    // For tests, main thread: calls an async function body in the page of the
    // window with that label and gives its result as JSON text, or the
    // exception's text.
    void call_page_function(std::string body, std::function<void(std::expected<std::string, std::string>)> done,
                            std::string_view label = "main");
    // For tests, main thread: true once that window's page finished loading.
    [[nodiscard]] bool page_loaded(std::string_view label = "main") const;
    // For tests, main thread: whether a window of that label is open and shown.
    [[nodiscard]] bool window_shown(std::string_view label) const;
    // For tests, main thread: how often each window loads its page again
    // after the page's process ended, counted afresh from now.
    void set_page_restart_rule(PageRestartRule rule);
    // For tests, main thread: how many times that window's page process has
    // collected its garbage at rest (the extension's reports).
    [[nodiscard]] int page_collections(std::string_view label = "main") const;
    // For tests, main thread: writes that window's web view picture as PNG.
    void save_snapshot(std::filesystem::path png, std::function<void(bool)> done, std::string_view label = "main");

    struct Native;

private:
    explicit Shell(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

}  // namespace kelvoranth::app
