/*
 * Runs openbox as a child process on a given X display and lets a test find and close windows
 * through it. start() forks the child and polls the root window until a manager has announced
 * itself there. windows_of() and close() then each open a short connection of their own, so the
 * object holds only the child's process id and the display name. Whoever holds a positive id must
 * end and reap that child, which stop() does for the destructor and for move assignment.
 */
#include "support/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

extern char** environ;

namespace kelvoranth::test_support {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto manager_ready_limit = 30s;
constexpr auto manager_linger_limit = 10s;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection connect_to(const std::string& display) {
    Connection connection(xcb_connect(display.c_str(), nullptr));
    // xcb_connect returns an object even when it fails, and that object still needs
    // xcb_disconnect; the unique_ptr sees to it on this return.
    if (xcb_connection_has_error(connection.get()) != 0) return nullptr;
    return connection;
}

xcb_window_t root_of(xcb_connection_t* connection) {
    // Needs a connection without error, and takes the first screen's root whatever screen the
    // display name gives.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t atom_of(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of `property` on `window` (at most `most`).
std::vector<std::uint32_t> values_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t most) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, most), nullptr),
        &std::free);
    // An absent property comes back with format 0, so it reads as an empty list, just like a
    // failed request.
    if (!reply || reply->format != 32) return {};
    const auto* begin = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 8 bytes make 2 values. They are copied out before the reply is
    // freed.
    return {begin, begin + xcb_get_property_value_length(reply.get()) / 4};
}

bool manages_screen(const std::string& display) {
    const Connection connection = connect_to(display);
    // A refused connection counts as not managed yet, so start() simply polls again.
    if (!connection) return false;
    return !values_of(connection.get(), root_of(connection.get()),
                      atom_of(connection.get(), "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1)
                .empty();
}

// In the forked child: only calls that are safe between fork and exec.
[[noreturn]] void become_manager(pid_t test_process, char* const* argv, char* const* envp) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Had the test died before prctl, no death signal would ever come; a changed parent id reveals
    // that.
    if (::getppid() != test_process) ::_exit(127);
    // Its own group, so its end takes any program it started with it.
    ::setpgid(0, 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd < 0) ::_exit(127);
    for (int stream = 0; stream < 3; ++stream) ::dup2(null_fd, stream);
    ::close_range(3, ~0U, 0);
    ::execvpe(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

std::expected<WindowManager, std::string> WindowManager::start(const std::string& display) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> words{"openbox", "--sm-disable"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"DISPLAY=" + display};
    // Comparing 8 characters includes the equals sign, so only DISPLAY itself is dropped and the
    // child sees one value for it.
    for (char** each = environ; *each != nullptr; ++each)
        if (std::strncmp(*each, "DISPLAY=", 8) != 0) variables.emplace_back(*each);
    std::vector<char*> envp;
    // Pointers are taken only once `variables` is complete, since growing the vector could move
    // its strings.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t test_process = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) return std::unexpected(std::string("fork: ") + std::strerror(errno));
    if (child == 0) become_manager(test_process, argv.data(), envp.data());
    // Owning the child from here on means the timeout return below also ends and reaps it.
    WindowManager manager(child, display);
    const auto deadline = Clock::now() + manager_ready_limit;
    while (!manages_screen(display)) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            // waitpid has already reaped the child, so the destructor must not signal an id that
            // may be reused.
            manager.manager_ = -1;
            return std::unexpected("openbox ended before it managed the screen (is the openbox package installed?)");
        }
        if (Clock::now() > deadline) return std::unexpected("openbox did not manage the screen in time");
        std::this_thread::sleep_for(20ms);
    }
    return manager;
}

WindowManager::WindowManager(WindowManager&& other) noexcept
    : manager_(std::exchange(other.manager_, -1)), display_(std::move(other.display_)) {}

WindowManager& WindowManager::operator=(WindowManager&& other) noexcept {
    if (this != &other) {
        stop();
        manager_ = std::exchange(other.manager_, -1);
        display_ = std::move(other.display_);
    }
    return *this;
}

WindowManager::~WindowManager() { stop(); }

void WindowManager::stop() noexcept {
    // Covers moved-from and already reaped objects; negating -1 below would address process 1
    // instead of a group.
    if (manager_ <= 0) return;
    ::kill(-manager_, SIGTERM);
    const auto give_up = Clock::now() + manager_linger_limit;
    // Zero means still running; the child's id or an error ends the loop.
    while (::waitpid(manager_, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= give_up) {
            ::kill(-manager_, SIGKILL);
            ::waitpid(manager_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    manager_ = -1;
}

std::vector<std::uint32_t> WindowManager::windows_of(pid_t pid) const {
    std::vector<std::uint32_t> found;
    const Connection connection = connect_to(display_);
    if (!connection) return found;
    xcb_connection_t* c = connection.get();
    const xcb_atom_t pid_atom = atom_of(c, "_NET_WM_PID");
    // Reads at most 1024 windows. One without a process id yields an empty list, which never
    // equals the one-element vector.
    for (const std::uint32_t window : values_of(c, root_of(c), atom_of(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 1024))
        if (values_of(c, window, pid_atom, XCB_ATOM_CARDINAL, 1) == std::vector{static_cast<std::uint32_t>(pid)})
            found.push_back(window);
    return found;
}

bool WindowManager::close(std::uint32_t window) const {
    const Connection connection = connect_to(display_);
    if (!connection) return false;
    xcb_connection_t* c = connection.get();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // The event goes to the root window, so this field is what tells the manager which window is
    // meant.
    event.window = window;
    event.type = atom_of(c, "_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // asked by the desktop's own tools (a task bar, a pager)
    xcb_send_event(c, 0, root_of(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // The focus is not used: the server handles a connection's requests in order, so this reply
    // proves the event before it was processed. It does not show that the window has closed.
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> taken(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return taken != nullptr;
}

}  // namespace kelvoranth::test_support
