/*
 * Settles which start on a data folder keeps the window: a file lock picks the owner, and a Unix
 * socket lets later starts reach it. The start that gets the lock clears any old socket file and
 * listens there; one that finds the lock held connects and waits for the answer line. The lock is
 * taken before the socket file is touched, and the owner's destructor removes that file while the
 * lock is still held, so one owner does not delete the socket of the next.
 */
#include "app/window_front.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "platform/clock.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view raised_answer = "raised\n";
constexpr auto retry_step = 50ms;

std::string system_words(int error) { return std::error_code(error, std::system_category()).message(); }

// A socket's address is at most 107 bytes; a deeper data folder is reached
// through the folder's open descriptor instead (/proc/self/fd/N/window.sock).
class SocketAddress {
public:
    explicit SocketAddress(const fs::path& file) {
        std::string text = file.native();
        // `sun_path` holds 108 bytes with the closing zero, so a path of 107 bytes is copied as it
        // stands and one of 108 takes the detour. With descriptor 5 the text becomes
        // "/proc/self/fd/5/window.sock", 27 bytes however deep the folder lies.
        if (text.size() >= sizeof(address_.sun_path)) {
            folder_.reset(::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder_) return;
            text = "/proc/self/fd/" + std::to_string(folder_.get()) + "/" + file.filename().native();
        }
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, text.c_str(), text.size() + 1);
        usable_ = true;
    }
    [[nodiscard]] bool usable() const { return usable_; }
    [[nodiscard]] const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    [[nodiscard]] socklen_t size() const { return sizeof(address_); }

private:
    sockaddr_un address_{};
    // Must stay open as long as the address is used: the short path names this descriptor, and
    // connect or bind could not resolve it once closed.
    platform::UniqueFd folder_;
    bool usable_ = false;
};

platform::UniqueFd stream_socket(int flags = 0) {
    return platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
}

// Never negative, since poll takes a negative time as waiting without end. The cast drops
// fractions, so 0.4 ms left counts as 0.
std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - platform::clock().steady_now();
    return left > 0ms ? std::chrono::duration_cast<std::chrono::milliseconds>(left) : 0ms;
}

// Asks the window listening at `file` to come forward; true once it said so.
// A window that is still starting (its lock taken, its socket not yet
// listening) is given until `deadline`.
bool ask_to_come_forward(const fs::path& file, std::chrono::steady_clock::time_point deadline) {
    const SocketAddress address(file);
    if (!address.usable()) return false;
    // One deadline covers both connecting and the answer. With 5000 ms and steps of 50 ms that is
    // at most about 100 tries, each on a fresh socket.
    for (;;) {
        platform::UniqueFd socket = stream_socket();
        if (!socket) return false;
        if (::connect(socket.get(), address.get(), address.size()) == 0) {
            std::string answer;
            char buffer[16];
            // A stream may deliver the seven bytes in pieces, so reading goes on until that many
            // have come; a timeout, a closed connection or an error gives false.
            while (answer.size() < raised_answer.size()) {
                pollfd wait{socket.get(), POLLIN, 0};
                const auto left = left_until(deadline);
                if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
                const ssize_t got = ::read(socket.get(), buffer, sizeof(buffer));
                if (got <= 0) return false;
                answer.append(buffer, static_cast<std::size_t>(got));
            }
            return answer.starts_with(raised_answer);
        }
        // ENOENT (no socket file yet) and ECONNREFUSED (nobody listening yet) can pass while the
        // other window starts; any other error ends the attempt at once.
        const int error = errno;
        if ((error != ENOENT && error != ECONNREFUSED) || left_until(deadline) == 0ms) return false;
        platform::clock().sleep_for(retry_step);
    }
}

// Three outcomes: the lock; nothing with `reason` filled, when the attempt itself failed; nothing
// with `reason` untouched, when the lock is held elsewhere. Callers tell the last two apart by an
// empty `reason`, so it must come in empty.
std::optional<platform::FileLock> take_front_lock(const fs::path& file, std::string& reason) {
    auto taken = platform::FileLock::try_take(file, platform::LockKind::exclusive);
    if (!taken) {
        reason = taken.error().text;
        return std::nullopt;
    }
    if (!*taken) return std::nullopt;
    return std::move(**taken);
}

FrontClaim listen_as_owner(platform::FileLock lock, const fs::path& file) {
    // A socket left by a window that ended without removing it: only the lock's
    // holder gets here, so nobody listens on it.
    std::error_code ignored;
    fs::remove(file, ignored);
    const SocketAddress address(file);
    // Non-blocking because answer_front_request accepts until nothing is waiting. On the failure
    // returns below `lock` is released with the parameter, so the folder stays free for a later
    // start.
    platform::UniqueFd socket = stream_socket(SOCK_NONBLOCK);
    if (!address.usable() || !socket) return FrontUnknown{"the window's socket could not be made"};
    if (::bind(socket.get(), address.get(), address.size()) != 0 || ::listen(socket.get(), 8) != 0)
        return FrontUnknown{"the window's socket could not be made: " + system_words(errno)};
    return FrontOwner(std::move(lock), std::move(socket), file);
}

}  // namespace

FrontOwner::FrontOwner(platform::FileLock held, platform::UniqueFd listening, fs::path path)
    : lock(std::move(held)), socket(std::move(listening)), socket_path(std::move(path)) {}

FrontOwner::~FrontOwner() {
    if (!socket) return;  // moved from
    socket.reset();
    std::error_code ignored;
    fs::remove(socket_path, ignored);
}

FrontClaim claim_window_front(const fs::path& folder, bool after_update, FrontTimes times) {
    const fs::path lock_file = folder / front_lock_name;
    const fs::path socket_file = folder / front_socket_name;
    std::string reason;
    if (after_update) {
        // The old program ends right after starting this one: wait for its lock.
        const auto deadline = platform::clock().steady_now() + times.update_handover;
        // Tries the lock before looking at the clock, so even a handover time of zero gets one
        // attempt. Each way out of this loop returns: an updated start never asks the old window
        // to come forward.
        for (;;) {
            if (auto lock = take_front_lock(lock_file, reason)) return listen_as_owner(std::move(*lock), socket_file);
            if (!reason.empty()) return FrontUnknown{reason};
            if (left_until(deadline) == 0ms) return FrontUnknown{"the updated window's predecessor is still open"};
            platform::clock().sleep_for(retry_step);
        }
    }
    if (auto lock = take_front_lock(lock_file, reason)) return listen_as_owner(std::move(*lock), socket_file);
    if (!reason.empty()) return FrontUnknown{reason};
    if (ask_to_come_forward(socket_file, platform::clock().steady_now() + times.answer)) return OtherWindowRaised{};
    return FrontUnknown{"the open window did not answer"};
}

void answer_front_request(int listening_socket, const std::function<void()>& bring_to_front) {
    for (;;) {
        const platform::UniqueFd peer(::accept4(listening_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer) return;  // none waiting (or the system refused it): the next one wakes us
        ucred credentials{};
        socklen_t size = sizeof(credentials);
        // Only this user's own starts may move this user's window.
        if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::geteuid())
            continue;
        // The window is raised before the answer goes out, because the asking start takes the
        // answer as done. MSG_NOSIGNAL keeps a peer that has already hung up from ending this
        // process with SIGPIPE.
        bring_to_front();
        (void)::send(peer.get(), raised_answer.data(), raised_answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

}  // namespace kelvoranth::app
