#pragma once
// A real `sshd` (Debian's openssh-server) on 127.0.0.1, run as the current
// user with its own configuration, host key and authorised key in a folder
// the test gives; the client side is an ssh configuration in the same folder,
// handed to git as GIT_SSH_COMMAND, so ~/.ssh is never read or written.
//
// The login's home is a folder of the fixture's too: every command the
// server runs starts there with HOME set to it (a forced command), so a
// path git hands the server "from the home" lands in `home()`, and the
// login shell reads no start-up file from the real user's home.

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/captured_run.h"
#include "platform/child_process.h"
#include "support/git_daemon.h"

namespace test_support {

class SshServer {
public:
    static constexpr const char* program = "/usr/sbin/sshd";

    explicit SshServer(const std::filesystem::path& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        fs::create_directories(home());
        if (!fs::exists(program) || !make_key("host-key") || !make_key("client-key")) return;
        fs::copy_file(folder_ / "client-key.pub", folder_ / "authorized_keys", fs::copy_options::overwrite_existing);
        // sshd run as root insists on its privilege-separation folder.
        if (::geteuid() == 0) {
            std::error_code ignored;
            fs::create_directories("/run/sshd", ignored);
        }
        for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) start();
    }
    ~SshServer() {
        if (pid_ < 0) return;
        ::kill(pid_, SIGTERM);
        (void)kelvoranth::platform::wait_for_exit(pid_);
        kelvoranth::platform::reap_child(pid_);
    }
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    [[nodiscard]] bool running() const { return pid_ >= 0; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::filesystem::path home() const { return folder_ / "home"; }
    // The login the server takes: the user the test runs as.
    [[nodiscard]] static std::string user() {
        const passwd* entry = ::getpwuid(::geteuid());
        return entry != nullptr ? std::string(entry->pw_name) : std::string("root");
    }
    // git's ssh command for this server: its port, key and known host.
    [[nodiscard]] std::string ssh_command() const { return "ssh -F " + (folder_ / "ssh_config").string(); }

private:
    bool make_key(const std::string& name) const {
        kelvoranth::platform::Command command;
        command.program = "ssh-keygen";
        command.args = {"-q", "-t", "ed25519", "-N", "", "-C", name, "-f", (folder_ / name).string()};
        const auto run = kelvoranth::platform::run_captured(command, {.time_limit = std::chrono::seconds(60)});
        return run && run->succeeded();
    }

    static std::string read_file(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    void write_configs(int port) const {
        const std::string folder = folder_.string();
        std::ofstream(folder_ / "sshd_config")
            << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << folder << "/host-key\n"
            << "PidFile none\nAuthorizedKeysFile " << folder << "/authorized_keys\nStrictModes no\nUsePAM no\n"
            << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
            << "PermitRootLogin prohibit-password\nAllowTcpForwarding no\nX11Forwarding no\nLogLevel ERROR\n"
            // The login shell starts in the fixture's home too, so it reads
            // no start-up file of the real user's (a slow shell set-up would
            // run at every connection).
            << "SetEnv \"HOME=" << home().string() << "\"\n"
            << "ForceCommand HOME='" << home().string()
            << "'; export HOME; cd \"$HOME\" && eval \"$SSH_ORIGINAL_COMMAND\"\n";
        std::ofstream(folder_ / "known_hosts")
            << "[127.0.0.1]:" << port << " " << read_file(folder_ / "host-key.pub") << "\n";
        std::ofstream(folder_ / "ssh_config")
            << "Host 127.0.0.1\n  Port " << port << "\n  IdentityFile " << folder << "/client-key\n"
            << "  IdentitiesOnly yes\n  UserKnownHostsFile " << folder << "/known_hosts\n"
            << "  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking yes\n  BatchMode yes\n"
            << "  ConnectTimeout 20\n  LogLevel ERROR\n";
    }

    void start() {
        const int port = GitDaemon::free_loopback_port();
        if (port <= 0) return;
        write_configs(port);
        kelvoranth::platform::Command command;
        command.program = program;
        command.args = {"-D", "-E", (folder_ / "sshd.log").string(), "-f", (folder_ / "sshd_config").string()};
        auto child = kelvoranth::platform::start_child(
            command, {kelvoranth::platform::ChildStream::null_device, kelvoranth::platform::ChildStream::null_device});
        if (!child || !GitDaemon::listens_soon(child->pid, port)) return;
        pid_ = child->pid;
        port_ = port;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace test_support
