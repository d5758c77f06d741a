// A parent for the child-lifetime tests: starts `sleep 600` through the
// launcher's own process start, at once ("direct", or "outliving" to outlive
// its parent) or from a thread that then ends ("thread"), prints the child's
// process id and waits to be killed. "forked" starts one child, then forks
// a copy of itself without an exec; the copy starts its own child and prints
// its own id before its child's. "outliving-writer" starts, to outlive it,
// a child that writes a line every few milliseconds and ends once a write
// fails, reads those lines as the launcher does, and prints the child's id
// and the name of its output pipe. "busy" starts `true` while other
// threads start and end threads without pause (so the sanitizers' thread
// list is often locked at the fork of the group keeper), then ends at once:
// its output must close as it ends.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/child_process.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace kp = kelvoranth::platform;

pid_t start_sleeper(kp::ChildLifetime lifetime = kp::ChildLifetime::ends_with_launcher) {
    kp::Command command;
    command.program = "sleep";
    command.args = {"600"};
    auto child = kp::start_child(command, {kp::ChildStream::null_device, kp::ChildStream::null_device}, lifetime);
    return child ? child->pid : -1;
}

// Once a thread's entry has left /proc, the kernel is done with its end:
// any signal its end sends has gone out.
void wait_until_thread_gone(pid_t thread_id) {
    const std::filesystem::path entry = "/proc/self/task/" + std::to_string(thread_id);
    for (int i = 0; i < 60'000 && std::filesystem::exists(entry); ++i) {
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// Reads the writer's lines as a job's runner does, for as long as this lives.
void start_outliving_writer() {
    kp::Command command;
    command.program = "sh";
    command.args = {"-c", "while echo line; do sleep 0.02; done; exit 3"};
    auto child = kp::start_child(command, {kp::ChildStream::pipe, kp::ChildStream::null_device},
                                 kp::ChildLifetime::outlives_launcher);
    if (!child) {
        std::printf("-1 none\n");
        return;
    }
    std::error_code error;
    const auto pipe = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(child->output.get()), error);
    std::printf("%d %s\n", static_cast<int>(child->pid), pipe.c_str());
    std::fflush(stdout);
    std::thread([output = std::move(child->output)] {
        char buffer[4096];
        while (::read(output.get(), buffer, sizeof buffer) > 0) {
        }
    }).detach();
}

// Starts a child while other threads take the locks the sanitizers keep on
// their list of threads: four start and end threads without pause, and
// under LeakSanitizer one more runs leak checks back to back, each holding
// that list for as long as a check takes, as the one at a process's exit
// does. Ends without waiting for them.
[[noreturn]] void start_while_busy() {
    static std::atomic<int> busy{0};
    for (int i = 0; i < 4; ++i)
        std::thread([] {
            while (true) {
                std::thread([] {}).join();
                busy.fetch_add(1);
            }
        }).detach();
#if defined(__SANITIZE_ADDRESS__)
    std::thread([] {
        while (true) {
            (void)__lsan_do_recoverable_leak_check();
            busy.fetch_add(1);
        }
    }).detach();
#endif
    while (busy.load() < 8) std::this_thread::yield();
    kp::Command command;
    command.program = "true";
    const bool started =
        kp::start_child(command, {kp::ChildStream::null_device, kp::ChildStream::null_device}).has_value();
    std::printf("%s\n", started ? "started" : "not started");
    std::fflush(stdout);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "direct";
    pid_t child = -1;
    if (mode == "busy") start_while_busy();
    if (mode == "outliving-writer") {
        start_outliving_writer();
        while (true) ::pause();
    }
    if (mode == "thread") {
        pid_t thread_id = 0;
        std::thread starter([&] {
            thread_id = static_cast<pid_t>(::syscall(SYS_gettid));
            child = start_sleeper();
        });
        starter.join();
        wait_until_thread_gone(thread_id);
    } else if (mode == "forked") {
        (void)start_sleeper();
        if (::fork() != 0) {
            while (true) ::pause();
        }
        child = start_sleeper();
        std::printf("%d ", static_cast<int>(::getpid()));
    } else {
        child = start_sleeper(mode == "outliving" ? kp::ChildLifetime::outlives_launcher
                                                  : kp::ChildLifetime::ends_with_launcher);
    }
    std::printf("%d\n", static_cast<int>(child));
    std::fflush(stdout);
    while (true) ::pause();
}
