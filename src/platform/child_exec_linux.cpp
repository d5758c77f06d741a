// The child's side of a start: raw system calls from its start to its exec.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_exec_linux.h"

namespace kelvoranth::platform {
namespace {

// The child of a vfork runs in the launcher's memory, below the spawning
// thread's stack frame, while that thread waits for its exec: a fork would
// copy the page tables of all the launcher's memory for a child that throws
// them away at its exec, which costs more the more memory the launcher holds.
// So everything from its start to its exec is raw system calls, through no
// library wrapper, and this file is built without the sanitizers (whose
// checks and records would write to the launcher's memory): nothing the
// child does may touch the launcher's memory but the stack below the
// spawning thread's (and the errno `syscall` sets, which that thread reads
// only when the vfork itself failed). Its
// signals stay blocked until every handler is back to the default, so no
// handler of the launcher's runs in it.

// The kernel's own sigaction, not the library's.
struct KernelSigaction {
    void (*handler)(int) = SIG_DFL;
    unsigned long flags = 0;
    void (*restorer)() = nullptr;
    unsigned long mask = 0;
};

[[noreturn]] void report_and_exit(int report, int failure) {
    while (::syscall(SYS_write, report, &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    ::syscall(SYS_exit, 127);
    __builtin_unreachable();
}

bool place_stream(int source, int target, int null_flags) {
    if (source < 0) {
        const long null = ::syscall(SYS_openat, AT_FDCWD, "/dev/null", null_flags);
        if (null < 0) return false;
        if (null == target) return true;
        const bool placed = ::syscall(SYS_dup3, null, target, 0) >= 0;
        ::syscall(SYS_close, null);
        return placed;
    }
    // dup3 cannot put a descriptor onto itself, and that one keeps close-on-exec set.
    if (source == target) return ::syscall(SYS_fcntl, target, F_SETFD, 0) == 0;
    return ::syscall(SYS_dup3, source, target, 0) >= 0;
}

}  // namespace

[[noreturn]] void exec_in_child(const ExecPlan& plan) {
    // Handlers are ours, and ignored signals would survive the exec: a
    // program that never sees SIGPIPE or SIGTERM misbehaves.
    const KernelSigaction default_action{};
    for (int signal = 1; signal < NSIG; ++signal)
        ::syscall(SYS_rt_sigaction, signal, &default_action, nullptr, sizeof default_action.mask);
    if (::syscall(SYS_setsid) < 0) report_and_exit(plan.report, errno);
    if (plan.ends_with_launcher) {
        // Sent when the spawning thread ends, which is when the process does.
        if (::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0) != 0) report_and_exit(plan.report, errno);
        // The launcher ended before the signal was asked for.
        if (::syscall(SYS_getppid) != plan.launcher) ::syscall(SYS_exit, 127);
    }
    if (!place_stream(plan.input, STDIN_FILENO, O_RDONLY) || !place_stream(plan.output, STDOUT_FILENO, O_WRONLY) ||
        !place_stream(plan.error, STDERR_FILENO, O_WRONLY))
        report_and_exit(plan.report, errno);
    // Descriptors some library opened without close-on-exec stay with us too.
    if (::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = STDERR_FILENO + 1; fd < 65536; ++fd) ::syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
    if (plan.working_dir != nullptr && ::syscall(SYS_chdir, plan.working_dir) != 0) report_and_exit(plan.report, errno);
    const unsigned long none = 0;
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    ::syscall(SYS_execve, plan.program, plan.argv, plan.envp);
    report_and_exit(plan.report, errno);
}

}  // namespace kelvoranth::platform
