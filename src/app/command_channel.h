// app/command_channel.h: the page's seven window commands. `invoke_handler`
// recognises the name, reads the arguments and sees that every call is
// answered exactly once. Called on the GTK thread; the five state and network
// commands run on workers, the two short ones inside the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_args.h"
#include "app/command_sink.h"
#include "app/worker_pool.h"

namespace kelvoranth::app {

// Answers one call once, from any thread. Dropped unanswered, it rejects the
// call, so a page promise never hangs.
class Responder {
public:
    using Deliver = std::move_only_function<void(CommandResult)>;
    explicit Responder(Deliver deliver) : deliver_(std::move(deliver)) {}
    Responder(Responder&&) noexcept = default;
    Responder& operator=(Responder&&) noexcept = default;
    ~Responder();

    void answer(CommandResult result);

private:
    Deliver deliver_;
};

struct CommandCall {
    std::string name;
    CommandArgs args;
    std::string window_label;
};

// What `window_look` needs of the window that called; main thread only.
struct WindowLookTarget {
    std::move_only_function<bool(std::string_view label)> is_webview_window;
    // Sets the light or dark theme, then applies the look (colour 0x00BBGGRR).
    std::move_only_function<void(std::string_view label, bool dark, bool glass, std::uint32_t colour)> apply_look;
};

struct CommandServices {
    std::shared_ptr<CommandSink> sink;
    std::shared_ptr<AgentEventSource> agent_events;  // null: no agent run yet
    WorkerPool* workers = nullptr;
    WindowLookTarget window_look;
    // Handed to every `act`: what the shell does with the windows.
    WindowRequests window_requests;
};

// The seven names, compared exactly.
[[nodiscard]] bool is_page_command(std::string_view name);

// True when the name is one of the seven (the call is then answered); false
// otherwise, the call dropped unanswered for the shell to refuse.
[[nodiscard]] bool invoke_handler(CommandServices& services, CommandCall& call, Responder& responder);

// "Command {name} not found".
[[nodiscard]] std::string command_not_found(std::string_view name);

// The answer of `agent_events` while no run is on record.
inline constexpr std::string_view no_agent_run_events = R"({"from":0,"events":[],"omitted":0})";

// red + green * 256 + blue * 65536.
[[nodiscard]] constexpr std::uint32_t pack_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
}

}  // namespace kelvoranth::app
