// app/window_front.h: one window per data folder. The window of a folder
// holds its front lock ("window-front.lock") and listens on "window.sock"
// beside it; a later start of the same folder asks that window to come to the
// front and ends instead of opening a second window on the same data. Other
// folders (another APPDATA, another user) are not concerned. Main thread of
// the start; `answer_front_request` on the window's main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <variant>

#include "platform/file_lock.h"
#include "platform/handles.h"

namespace kelvoranth::app {

inline constexpr std::string_view front_lock_name = "window-front.lock";
inline constexpr std::string_view front_socket_name = "window.sock";

// This start keeps the folder's window: the lock and the listening socket
// (non-blocking), for as long as the window is open.
struct FrontOwner {
    platform::FileLock lock;
    platform::UniqueFd socket;
    std::filesystem::path socket_path;
    FrontOwner(platform::FileLock held, platform::UniqueFd listening, std::filesystem::path path);
    FrontOwner(FrontOwner&&) noexcept = default;
    FrontOwner& operator=(FrontOwner&&) noexcept = default;
    // Removes the socket before the lock goes, so the next owner finds none.
    ~FrontOwner();
};
// The folder's open window answered and came to the front: this start ends.
struct OtherWindowRaised {};
// No answer could be had (the folder cannot hold the lock or the socket, or
// the window holding it does not answer): this start opens its window as
// before, without taking requests.
struct FrontUnknown {
    std::string reason;
};
using FrontClaim = std::variant<FrontOwner, OtherWindowRaised, FrontUnknown>;

struct FrontTimes {
    // How long a start waits for the open window's answer.
    std::chrono::milliseconds answer{5000};
    // How long the program an update starts waits for the old one to end.
    std::chrono::milliseconds update_handover{10000};
};

// Takes the folder's window or asks the open one to come forward. `after_update`:
// this is the new program an update started, whose old window is ending
// (it waits for its lock rather than raising it).
[[nodiscard]] FrontClaim claim_window_front(const std::filesystem::path& folder, bool after_update,
                                            FrontTimes times = {});

// For the owner's socket, once it is readable: takes every waiting request,
// calls `bring_to_front` for each one from this user and answers it. Never
// blocks.
void answer_front_request(int listening_socket, const std::function<void()>& bring_to_front);

}  // namespace kelvoranth::app
