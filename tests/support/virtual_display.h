#pragma once
// support/virtual_display.h: a virtual X display (Xvfb) for the tests that
// need a real window system. Call from the test's main thread: the server is
// told to end when the thread that started it ends, so a test that crashes
// or is killed leaves no server behind.

#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>

namespace kelvoranth::test_support {

// An Xvfb server of our own: one screen at 24 bits (1600×1000 unless a test
// needs another largest size for its RandR modes), reachable only
// through its local socket, its number chosen by the server itself so that
// servers started side by side never collide. Ready means a client has
// connected to it, not only that it named its display.
class VirtualDisplay {
public:
    // A few servers in turn, each given a bounded time to become ready and
    // ended when it does not; fails with what went wrong in each try.
    [[nodiscard]] static std::expected<VirtualDisplay, std::string> start(std::string_view screen = "1600x1000");

    VirtualDisplay(VirtualDisplay&& other) noexcept;
    VirtualDisplay& operator=(VirtualDisplay&& other) noexcept;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Ends the server (SIGTERM, SIGKILL if it lingers) and reaps it.
    ~VirtualDisplay();

    // The display's name for DISPLAY or xcb_connect, e.g. ":3".
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] pid_t server_pid() const noexcept { return server_; }

private:
    explicit VirtualDisplay(pid_t server) noexcept : server_(server) {}
    [[nodiscard]] static std::expected<VirtualDisplay, std::string> try_start(std::string_view screen);
    void stop() noexcept;

    pid_t server_ = -1;
    std::string name_;
};

// The one display of this test process, started on first use and ended when
// the process exits; GTK connects to a display once per process and cannot
// move to another, so every suite of a binary shares it. Answers DISPLAY's
// value when that is already set (a developer's desktop); otherwise sets
// DISPLAY to the new server's name. That setenv is safe only while no other
// thread runs: call this first thing, before GTK or any thread of the test
// starts (SetUpTestSuite is a good place).
[[nodiscard]] const std::expected<std::string, std::string>& shared_virtual_display();

}  // namespace kelvoranth::test_support
