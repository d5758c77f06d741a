#pragma once
// `git daemon` on 127.0.0.1 over a folder of bare repositories, reached as
// git://127.0.0.1:<port>/<path>: git over the network without any hook. For
// tests and benchmarks alike, so it reports a failed start by `running()`.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "platform/child_process.h"
#include "platform/handles.h"

namespace test_support {

class GitDaemon {
public:
    // Serves every repository under `root`; `env` is set for the daemon and
    // the git programs it runs.
    explicit GitDaemon(const std::filesystem::path& root, const std::map<std::string, std::string>& env = {}) {
        for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) start(root, env);
    }
    ~GitDaemon() {
        if (pid_ < 0) return;
        ::kill(pid_, SIGTERM);
        (void)kelvoranth::platform::wait_for_exit(pid_);
        kelvoranth::platform::reap_child(pid_);
    }
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    [[nodiscard]] bool running() const { return pid_ >= 0; }
    [[nodiscard]] std::string link(std::string_view path) const {
        return "git://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
    }

    // A port free on 127.0.0.1 a moment ago, and whether a server answers on one.
    static int free_loopback_port() {
        const kelvoranth::platform::UniqueFd socket_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(socket_fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
        if (::getsockname(socket_fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
        return ntohs(address.sin_port);
    }
    static bool answers_on_loopback(int port) {
        const kelvoranth::platform::UniqueFd socket_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = loopback(port);
        return ::connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

    // Whether a server just started answers on its port before it ends; one
    // that does not is killed and reaped, so the caller may try another port.
    static bool listens_soon(pid_t server, int port) {
        // Generous: a loaded machine may take its time to start a server.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (answers_on_loopback(port)) return true;
            siginfo_t ended{};
            if (::waitid(P_PID, static_cast<id_t>(server), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0)
                break;  // the port was taken meanwhile, or the server refused its start
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(server, SIGKILL);
        kelvoranth::platform::reap_child(server);
        return false;
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }

    void start(const std::filesystem::path& root, const std::map<std::string, std::string>& env) {
        const int port = free_loopback_port();
        if (port <= 0) return;
        kelvoranth::platform::Command command;
        command.program = "git";
        command.args = {"daemon",
                        "--reuseaddr",
                        "--export-all",
                        "--listen=127.0.0.1",
                        "--port=" + std::to_string(port),
                        "--base-path=" + root.string(),
                        root.string()};
        for (const auto& [name, value] : env) command.set_env(name, value);
        auto child = kelvoranth::platform::start_child(
            command, {kelvoranth::platform::ChildStream::null_device, kelvoranth::platform::ChildStream::null_device});
        if (!child) return;
        if (!listens_soon(child->pid, port)) return;
        pid_ = child->pid;
        port_ = port;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace test_support
