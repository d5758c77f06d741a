// app/shell.h: the launcher's window on GTK 3 + WebKitGTK: the `main` window
// showing the embedded page, its command channel and its events. Create, run
// and test it on the GTK main thread; `emit` from any thread.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/command_sink.h"

namespace kelvoranth::app {

struct ShellOptions {
    std::shared_ptr<CommandSink> sink = std::make_shared<UnavailableCommandSink>();
    std::shared_ptr<AgentEventSource> agent_events;  // null: no agent run yet
    // The shell's own files: the web view's storage and ".window-state.json".
    std::filesystem::path data_folder;
};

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

    // Runs the main loop until the main window closes or `quit`.
    void run();
    void quit();

    // For tests, main thread: calls an async function body in the page and
    // gives its result as JSON text, or the exception's text.
    void call_page_function(std::string body, std::function<void(std::expected<std::string, std::string>)> done);
    // For tests, main thread: true once the page finished loading.
    [[nodiscard]] bool page_loaded() const;
    // For tests, main thread: writes the web view's picture as PNG.
    void save_snapshot(std::filesystem::path png, std::function<void(bool)> done);

    struct Native;

private:
    explicit Shell(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

}  // namespace kelvoranth::app
