// The virtual display: ready for clients when start answers, its own number
// beside another server, ended by its owner and by the death of the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/virtual_display.h"

namespace kelvoranth::test_support {
namespace {

using namespace std::chrono_literals;

bool client_can_connect(const std::string& name) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

// Gone, or a zombie nobody has reaped yet: either way no longer serving.
bool has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto after_name = line.rfind(')');
    return after_name == std::string::npos || line.substr(after_name + 2, 1) == "Z";
}

bool ends_within(pid_t pid, std::chrono::seconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!has_ended(pid)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(VirtualDisplay, TakesClientsAsSoonAsItIsStartedEachServerOnItsOwnNumber) {
    auto first = VirtualDisplay::start();
    ASSERT_TRUE(first) << first.error();
    auto second = VirtualDisplay::start();
    ASSERT_TRUE(second) << second.error();
    EXPECT_NE(first->name(), second->name());
    EXPECT_TRUE(client_can_connect(first->name())) << first->name();
    EXPECT_TRUE(client_can_connect(second->name())) << second->name();
}

TEST(VirtualDisplay, EndsWithItsLastOwnerNotWithAMovedFromOne) {
    auto started = VirtualDisplay::start();
    ASSERT_TRUE(started) << started.error();
    const pid_t server = started->server_pid();
    std::optional<VirtualDisplay> owner;
    {
        VirtualDisplay moved = std::move(*started);
        started = std::unexpected(std::string("moved away"));  // the moved-from owner is destroyed here
        EXPECT_TRUE(client_can_connect(moved.name()));
        owner.emplace(std::move(moved));
    }
    EXPECT_TRUE(client_can_connect(owner->name()));
    owner.reset();
    // Reaped by the owner, so the process is gone, not a zombie.
    EXPECT_EQ(::kill(server, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(VirtualDisplay, EndsWhenTheTestProcessDiesWithoutCleaningUp) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t test_process = ::fork();
    ASSERT_GE(test_process, 0);
    if (test_process == 0) {
        // A test that crashes: it starts a display and ends without destructors.
        ::close(fds[0]);
        auto display = VirtualDisplay::start();
        const pid_t server = display ? display->server_pid() : -1;
        [[maybe_unused]] const ssize_t written = ::write(fds[1], &server, sizeof server);
        ::_exit(0);
    }
    ::close(fds[1]);
    pid_t server = -1;
    const ssize_t got = ::read(fds[0], &server, sizeof server);
    ::close(fds[0]);
    ::waitpid(test_process, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof server));
    ASSERT_GT(server, 0) << "the display did not start in the child";
    EXPECT_TRUE(ends_within(server, 30s)) << "Xvfb " << server << " outlived its test";
}

}  // namespace
}  // namespace kelvoranth::test_support
