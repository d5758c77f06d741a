#include "platform/stop_programs.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/child_lifetime_linux.h"
#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/proc_file.h"
#include "platform/programs_in_folder.h"
#include "platform/threads.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

UniqueFd open_pidfd(pid_t pid) { return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

void send(const UniqueFd& pidfd, int signal) {
    if (pidfd) ::syscall(SYS_pidfd_send_signal, pidfd.get(), signal, nullptr, 0);
}

bool has_ended(const UniqueFd& pidfd) {
    pollfd entry{.fd = pidfd.get(), .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) > 0;
}

std::vector<pid_t> all_pids() {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

// By the program file alone, the rule the program count uses too. A working
// folder inside says nothing of what runs: a player's terminal or editor open
// there is theirs, and a folder in use that way can still be renamed or
// removed here.
bool runs_inside(pid_t pid, const fs::path& folder) {
    return link_target_inside(fs::path("/proc") / std::to_string(pid) / "exe", folder);
}

std::optional<pid_t> parent_of(pid_t pid) {
    const std::string text = proc_file_text("/proc/" + std::to_string(pid) + "/stat").value_or(std::string());
    // The program name in parentheses may itself hold spaces and ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    char state = 0;
    long parent = 0;
    if (!(rest >> state >> parent)) return std::nullopt;
    return static_cast<pid_t>(parent);
}

// Whether any process not yet ended is in the process group `group`.
bool group_has_live_member(pid_t group) {
    for (const pid_t pid : all_pids()) {
        const std::string text = proc_file_text("/proc/" + std::to_string(pid) + "/stat").value_or(std::string());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        long parent = 0;
        long process_group = 0;
        if (rest >> state >> parent >> process_group && process_group == group && state != 'Z') return true;
    }
    return false;
}

std::vector<pid_t> descendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> links;
    for (const pid_t pid : all_pids())
        if (auto parent = parent_of(pid)) links.emplace_back(pid, *parent);
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : links)
            if (parent == found[i]) found.push_back(pid);
    return found;
}

}  // namespace

void stop_programs_in_folder(const fs::path& folder) {
    const std::optional<fs::path> canonical = walk_folder(folder);
    if (!canonical || *canonical == canonical->root_path()) return;
    const pid_t self = ::getpid();
    for (const pid_t pid : all_pids()) {
        if (pid == self || !runs_inside(pid, *canonical)) continue;
        const UniqueFd pidfd = open_pidfd(pid);
        // Checked again through the held pidfd's process: the id may have
        // been reused between the scan and the open.
        if (pidfd && runs_inside(pid, *canonical)) send(pidfd, SIGKILL);
    }
}

std::optional<HeldProcess> HeldProcess::hold(pid_t pid, Reaping reaping) {
    if (pid <= 0) return std::nullopt;
    UniqueFd pidfd = open_pidfd(pid);
    if (!pidfd) return std::nullopt;
    return HeldProcess(pid, std::move(pidfd), reaping);
}

bool HeldProcess::has_ended() const { return platform::has_ended(pidfd_); }

void HeldProcess::signal(int signal_number) const { send(pidfd_, signal_number); }

bool HeldProcess::signal_group(int signal_number) const {
    const std::lock_guard<std::mutex> held(mark_->mutex);
    // An unreaped child keeps its ids even as a zombie; any other program's
    // ids are only sure while it runs.
    const bool ids_are_its_own = reaping_ == Reaping::by_holder ? !mark_->is_reaped : !has_ended();
    if (!ids_are_its_own || ::getpgid(pid_) != pid_ || pid_ == ::getpgrp()) return false;
    return ::kill(-pid_, signal_number) == 0;
}

void HeldProcess::reap() const {
    const std::lock_guard<std::mutex> held(mark_->mutex);
    if (mark_->is_reaped) return;
    release_child_group(pid_);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED) != 0 && errno == EINTR) {
    }
    mark_->is_reaped = true;
}

void stop_process_tree_blocking(const HeldProcess& process, std::chrono::nanoseconds grace) {
    const pid_t pid = process.pid();
    std::vector<UniqueFd> members;
    for (const pid_t member : descendants(pid))
        if (member == pid)
            continue;
        else if (UniqueFd fd = open_pidfd(member))
            members.push_back(std::move(fd));
    const auto signal_all = [&](int signal) {
        process.signal_group(signal);
        process.signal(signal);
        for (const UniqueFd& member : members) send(member, signal);
    };
    const auto has_ended_whole = [&] {
        if (!process.has_ended()) return false;
        for (const UniqueFd& member : members)
            if (!has_ended(member)) return false;
        // Members that left the tree (their parent ended first) stay in the group.
        return ::getpgid(pid) != pid || pid == ::getpgrp() || !group_has_live_member(pid);
    };
    signal_all(SIGTERM);
    // Counted in steps rather than read from the clock, so a test clock that
    // does not move still ends the wait after `grace`.
    constexpr std::chrono::nanoseconds step = std::chrono::milliseconds(50);
    for (std::chrono::nanoseconds waited{0}; waited < grace; waited += step) {
        // A tree that obeyed TERM is not waited for: a caller that must see
        // it gone (the command line before it exits) goes on at once.
        if (has_ended_whole()) return;
        clock().sleep_for(std::min(step, grace - waited));
    }
    signal_all(SIGKILL);
}

void stop_process_tree_blocking(pid_t pid, std::chrono::nanoseconds grace) {
    if (const std::optional<HeldProcess> held = HeldProcess::hold(pid)) stop_process_tree_blocking(*held, grace);
}

void stop_process_tree(pid_t pid) {
    std::thread([pid] { stop_process_tree_blocking(pid, process_tree_grace); }).detach();
}

void stop_process_tree(std::shared_ptr<const HeldProcess> process, std::chrono::nanoseconds grace) {
    if (!process) return;
    (void)start_detached([process = std::move(process), grace] { stop_process_tree_blocking(*process, grace); });
}

}  // namespace kelvoranth::platform
