#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/handles.h"

namespace kelvoranth::test_support {
namespace {

using namespace std::chrono_literals;
using platform::UniqueFd;
using Clock = std::chrono::steady_clock;

// Generous, because a loaded machine starts servers slowly; a try that runs
// out is not waited on again but replaced by a fresh server.
constexpr int tries = 3;
constexpr auto try_limit = 20s;
constexpr auto linger_limit = 10s;

// The descriptor the server writes its display number to.
constexpr int display_fd_in_server = 3;

std::string system_words(std::string_view call) { return std::string(call) + ": " + std::strerror(errno); }

// In the forked child: only calls that are safe between fork and exec.
[[noreturn]] void become_server(int display_fd, pid_t test_process, char* const* argv) {
    // Ends with the test, even when the test is killed before its destructors run.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != test_process) ::_exit(127);  // it died before the line above took hold
    // Out of the way before 0..3 are replaced.
    const int kept = ::fcntl(display_fd, F_DUPFD, 100);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (kept < 0 || null_fd < 0) ::_exit(127);
    // CTest waits for the test's output to close, and other tests wait for
    // their own pipes to close: the server must hold none of them open.
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    ::dup2(kept, display_fd_in_server);
    ::close_range(display_fd_in_server + 1, ~0U, 0);
    ::execvp(argv[0], argv);
    ::_exit(127);
}

// The display number the server wrote ("3\n"), or why there was none.
std::expected<std::string, std::string> read_display_number(int fd, Clock::time_point deadline) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return std::unexpected("it named no display in time");
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::unexpected(system_words("poll"));
        if (ready == 0) continue;
        char chunk[32];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(system_words("read"));
        if (got == 0) break;  // the server ended or closed the descriptor
        text.append(chunk, static_cast<std::size_t>(got));
    }
    const std::string number = text.substr(0, text.find('\n'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::unexpected("it ended before naming a display (is the xvfb package installed?)");
    return number;
}

bool client_can_connect(const std::string& name) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool connected = connection != nullptr && xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

}  // namespace

VirtualDisplay::VirtualDisplay(VirtualDisplay&& other) noexcept
    : server_(std::exchange(other.server_, -1)), name_(std::move(other.name_)) {}

VirtualDisplay& VirtualDisplay::operator=(VirtualDisplay&& other) noexcept {
    if (this != &other) {
        stop();
        server_ = std::exchange(other.server_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() noexcept {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    const auto give_up = Clock::now() + linger_limit;
    while (::waitpid(server_, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= give_up) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    server_ = -1;
}

std::expected<VirtualDisplay, std::string> VirtualDisplay::try_start(std::string_view screen) {
    const auto deadline = Clock::now() + try_limit;
    int fds[2];
    // Close-on-exec, so no program another thread starts inherits the pipe.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(system_words("pipe2"));
    const UniqueFd read_end(fds[0]);
    UniqueFd write_end(fds[1]);

    // Everything the child needs is made before the fork.
    std::string display_fd = std::to_string(display_fd_in_server);
    // -noreset: an X server resets when its last client leaves and refuses
    // clients while it does, so the readiness check's own disconnect would
    // turn away the test's first client.
    std::vector<std::string> words{"Xvfb",      "-displayfd", display_fd, "-screen", "0", std::string(screen) + "x24",
                                   "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t test_process = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) return std::unexpected(system_words("fork"));
    if (child == 0) become_server(write_end.get(), test_process, argv.data());
    write_end.reset();  // so the read sees the end when the server dies

    VirtualDisplay server(child);
    auto number = read_display_number(read_end.get(), deadline);
    if (!number) return std::unexpected(std::move(number.error()));
    server.name_ = ":" + *number;

    // The number alone has not always meant a server that takes clients on a
    // loaded machine: only a real connection counts.
    while (!client_can_connect(server.name_)) {
        if (::waitpid(server.server_, nullptr, WNOHANG) == server.server_) {
            server.server_ = -1;  // reaped: nothing left to end
            return std::unexpected("it ended after naming display " + server.name_);
        }
        if (Clock::now() >= deadline) return std::unexpected("display " + server.name_ + " took no client in time");
        std::this_thread::sleep_for(50ms);
    }
    return server;
}

std::expected<VirtualDisplay, std::string> VirtualDisplay::start(std::string_view screen) {
    std::string failures;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        auto server = try_start(screen);  // a failed try's server is ended on the way out
        if (server) return server;
        failures += (failures.empty() ? "" : "; ") + server.error();
    }
    return std::unexpected("Xvfb did not become ready: " + failures);
}

const std::expected<std::string, std::string>& shared_virtual_display() {
    struct Shared {
        std::optional<VirtualDisplay> server;
        std::expected<std::string, std::string> name;
    };
    // Ended by the static destructors when the process exits.
    static const Shared shared = [] {
        Shared started;
        if (const char* set = std::getenv("DISPLAY"); set != nullptr && *set != '\0') {
            started.name = std::string(set);
            return started;
        }
        auto server = VirtualDisplay::start();
        if (!server) {
            started.name = std::unexpected(std::move(server.error()));
            return started;
        }
        started.server.emplace(std::move(*server));
        started.name = started.server->name();
        ::setenv("DISPLAY", started.server->name().c_str(), 1);
        return started;
    }();
    return shared.name;
}

}  // namespace kelvoranth::test_support
