// The one process start against real children: what a child gets (its
// session, streams, environment, signals, descriptors), how a start fails
// and how an end reads, and that an ended but unreaped leader still lets the
// job's stop reach the programs it left behind.
#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/env.h"
#include "platform/stop_programs.h"
#include "support/temp_dir.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts small programs such as cat and sh, and judges the start by what they print or by the
// error text that comes back. Most tests build a command with command_of and pass it to run, which
// drains the outputs, waits for the end and only then reaps. Tests that write input, drop a stream
// or look at a process after its end call start_child themselves and keep that same order. Two
// tables of rows check the failure sentences and the quoting of program names. The last test holds
// two processes at once, a shell and the sleep it leaves behind, and stops the second through the
// first.
Command command_of(fs::path program, std::vector<std::string> args = {}) {
    Command command;
    command.program = std::move(program);
    command.args = std::move(args);
    return command;
}

// Returns once the read gives 0 or fails, and retries when a signal interrupts it. A pipe gives 0
// only after all its write ends are closed, so this also waits for any program that inherited the
// child's output.
std::string read_all(const UniqueFd& fd) {
    std::string out;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

struct Finished {
    std::string output;
    std::string error;
    ChildExit exit;
};

// Runs the command to its end: both outputs, then the exit, then the reap.
Finished run(const Command& command) {
    auto child = start_child(command);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and an empty Finished goes back to the caller.
    EXPECT_TRUE(child) << (child ? "" : child.error());
    if (!child) return {};
    std::string error_text;
    // The error pipe needs its own reader. If it were read only after the output, a child that
    // filled it would block in its write, never close its output, and both sides would wait for
    // ever.
    std::thread error_reader([&] { error_text = read_all(child->error); });
    child->input.reset();
    std::string output = read_all(child->output);
    // The join comes before error_text is used below, as the reader thread writes to it until
    // then.
    error_reader.join();
    auto exit = wait_for_exit(child->pid);
    EXPECT_TRUE(exit);
    reap_child(child->pid);
    return {output, error_text, exit.value_or(ChildExit{})};
}

// The unnamed stream is closed at the end of its statement, so the text is on file before the mode
// changes. A script still open for writing could fail to start with "Text file busy".
fs::path make_script(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

bool ends_soon(const HeldProcess& process) {
    // Polls up to 20000 times with at least 1 ms between, so a process that does not end costs 20
    // seconds or more before the answer is false.
    for (int i = 0; i < 20000 && !process.has_ended(); ++i) std::this_thread::sleep_for(1ms);
    return process.has_ended();
}

struct StartFailure {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    std::string program;  // "{dir}" stands for a fresh folder
    std::string expected;
};

class StartFails : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFails, WithTheSentenceNamingTheProgram) {
    testing::TempDir dir;
    // A newly written file has no execute bit, which is what the "not_executable" row relies on
    // for error 13.
    std::ofstream(dir.path() / "plain.txt") << "not a program";
    const auto expand = [&](std::string text) {
        // Searches again from the start after each replacement, until no "{dir}" (5 characters) is
        // left. Program and expected sentence go through the same expansion, so "{dir}/absent"
        // names the same fresh folder in both.
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.path().string());
        return text;
    };
    const auto started = start_child(command_of(expand(GetParam().program)));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), expand(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StartFails,
    ::testing::Values(StartFailure{"bare_name_nowhere_on_path", "kv-no-such-program-anywhere",
                                   "could not start \"kv-no-such-program-anywhere\": program not found"},
                      StartFailure{"missing_path", "{dir}/absent",
                                   "could not start \"{dir}/absent\": No such file or directory (os error 2)"},
                      StartFailure{"not_executable", "{dir}/plain.txt",
                                   "could not start \"{dir}/plain.txt\": Permission denied (os error 13)"},
                      StartFailure{"missing_with_quote_and_backslash", "{dir}/we\"ird\\name",
                                   "could not start \"{dir}/we\\\"ird\\\\name\": No such file or directory (os error 2)"}),
    [](const ::testing::TestParamInfo<StartFailure>& row) { return std::string(row.param.name); });

TEST(ChildStart, MissingWorkingFolderAndNulBytesAreStartFailures) {
    Command in_nowhere = command_of("/bin/true");
    // The program is an ordinary one, so error 2 stands for the folder, yet the sentence still
    // names the program.
    in_nowhere.working_dir = "/kv-no-such-folder";
    EXPECT_EQ(start_child(in_nowhere).error(), "could not start \"/bin/true\": No such file or directory (os error 2)");
    // The length 3 is given because a string built from the bare literal would end at the NUL and
    // hold just "a".
    Command nul = command_of("/bin/echo", {std::string("a\0b", 3)});
    EXPECT_EQ(start_child(nul).error(), "could not start \"/bin/echo\": a text of the command holds a NUL byte");
}

TEST(ChildStart, FindsABareNameInTheChildsOwnPath) {
    testing::TempDir dir;
    make_script(dir.path() / "kv-probe-tool", "echo found \"$1\"\n");
    Command command = command_of("kv-probe-tool", {"it"});
    // The folder with the tool comes last, after one that does not exist and an empty entry (the
    // two colons), so the search has to go on past both.
    command.set_env("PATH", "/kv-nothing-here::" + dir.path().string());
    const Finished done = run(command);
    EXPECT_EQ(done.output, "found it\n");
    EXPECT_EQ(done.exit, (ChildExit{0, std::nullopt}));
    // The launcher's own PATH does not hold it.
    EXPECT_EQ(start_child(command_of("kv-probe-tool")).error(), "could not start \"kv-probe-tool\": program not found");
}

TEST(ChildStart, ChildLeadsItsOwnSessionWithoutATerminal) {
    // /proc/self/stat: pid (comm) state ppid pgrp session tty_nr ...
    const Finished done = run(command_of("cat", {"/proc/self/stat"}));
    // The program name in parentheses may itself hold spaces or parentheses, so the split starts
    // after the last ')' and the space that follows it.
    std::istringstream fields(done.output.substr(done.output.rfind(')') + 2));
    std::string state;
    // The terminal starts at -1 because 0 is the passing value: a line that ends too early must
    // not look like a child without a terminal.
    long parent = 0, group = 0, session = 0, terminal = -1;
    fields >> state >> parent >> group >> session >> terminal;
    // The conversion stops at the first space, which leaves the process id at the head of the
    // line.
    const long pid = std::stol(done.output);
    EXPECT_EQ(group, pid);
    EXPECT_EQ(session, pid);
    EXPECT_EQ(terminal, 0);
    EXPECT_EQ(parent, ::getpid());
}

TEST(ChildStart, InputIsTheNullDeviceUnlessPiped) {
    EXPECT_EQ(run(command_of("readlink", {"/proc/self/fd/0"})).output, "/dev/null\n");

    Command piped = command_of("cat");
    piped.input = ChildInput::pipe;
    auto child = start_child(piped);
    ASSERT_TRUE(child);
    ASSERT_EQ(::write(child->input.get(), "typed\n", 6), 6);
    // cat ends only when its input does. Without this close the read below would never return.
    child->input.reset();
    EXPECT_EQ(read_all(child->output), "typed\n");
    EXPECT_EQ(wait_for_exit(child->pid).value(), (ChildExit{0, std::nullopt}));
    reap_child(child->pid);
}

TEST(ChildStart, BothStreamsApartAndErrorToTheNullDeviceOnRequest) {
    const Command both = command_of("/bin/sh", {"-c", "echo out; echo err >&2"});
    const Finished done = run(both);
    EXPECT_EQ(done.output, "out\n");
    EXPECT_EQ(done.error, "err\n");

    auto quiet = start_child(both, {ChildStream::pipe, ChildStream::null_device});
    ASSERT_TRUE(quiet);
    // A stream sent to the null device leaves the launcher no descriptor to read.
    EXPECT_FALSE(quiet->error);
    EXPECT_EQ(read_all(quiet->output), "out\n");
    (void)wait_for_exit(quiet->pid);
    reap_child(quiet->pid);
}

TEST(ChildStart, EnvironmentIsTheSeamsWithTheCommandsChangesOnTop) {
    // The override has to stay alive until the child has started, as the seam's values are in
    // place only during its life.
    const EnvOverride seam(EnvValues{{"KV_FROM_SEAM", "seam value"}, {"KV_HIDDEN", "must go"}});
    Command command = command_of("cat", {"/proc/self/environ"});
    // Quotes, braces and line feeds in a name or value must reach the child byte for byte.
    command.set_env("KV_ODD\"}\nNAME", "quote \" brace } line\nfeed");
    command.set_env("KV_FROM_SEAM", "changed");
    command.remove_env("KV_HIDDEN");
    const std::string environ_text = run(command).output;
    const auto has = [&](std::string_view entry) {
        // Each entry in environ ends with a NUL. Searching with it makes the value match to its
        // end, so "KV_FROM_SEAM=changed" would not be found in "KV_FROM_SEAM=changed2".
        return environ_text.find(std::string(entry) + '\0') != std::string::npos;
    };
    EXPECT_TRUE(has("KV_ODD\"}\nNAME=quote \" brace } line\nfeed"));
    EXPECT_TRUE(has("KV_FROM_SEAM=changed"));
    // Searched without the NUL, so that the name is caught with whatever value it has.
    EXPECT_EQ(environ_text.find("KV_HIDDEN="), std::string::npos);
    // Neither the seam nor the command names PATH, yet the child must still get it.
    EXPECT_TRUE(has("PATH=" + env_var("PATH").value_or("")));
}

TEST(ChildStart, SignalsAreResetAndNoOtherDescriptorIsInherited) {
    // What the launcher ignores, blocks or leaves open must not reach a child.
    struct sigaction ignore {
    }, previous{};
    // Ignored signals and the blocked mask both survive an exec, so a child would keep them unless
    // the start resets them.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    sigset_t blocked, previous_mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_mask);
    const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GE(leaked, 0);

    const std::string status = run(command_of("cat", {"/proc/self/status"})).output;
    // The shell looks for the descriptor's number in its own /proc folder: with 7 open here it
    // tests /proc/$$/fd/7 and prints "clean" if there is none.
    const std::string fds = run(command_of("/bin/sh", {"-c", "test -e /proc/$$/fd/" + std::to_string(leaked) +
                                                                 " && echo leaked || echo clean"}))
                                .output;

    ::close(leaked);
    ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    ::sigaction(SIGPIPE, &previous, nullptr);
    // The C library's own two real-time signals (32, 33) it leaves ignored
    // in every child it spawns; its programs set them up again.
    const auto mask = [&](std::string_view field) {
        // For "SigBlk" this skips 6 letters, the colon and the tab, then reads the hex digits. A
        // missing field gives all bits set, so the checks fail instead of passing on nothing.
        const auto at = status.find(std::string(field) + ":\t");
        return at == std::string::npos ? ~0ULL : std::stoull(status.substr(at + field.size() + 2), nullptr, 16);
    };
    EXPECT_EQ(mask("SigBlk"), 0U) << status;
    // Signal n is bit n - 1, so the mask keeps signals 1 to 31. SIGPIPE (13) is bit 12 and is
    // checked, while 32 and 33 fall outside.
    EXPECT_EQ(mask("SigIgn") & 0x7FFFFFFFULL, 0U) << status;
    EXPECT_EQ(fds, "clean\n");
}

TEST(ChildEnd, ExitCodesAndSignalsRead) {
    // A ChildExit holds either the exit code or the signal that ended the child, and the other
    // half is empty.
    EXPECT_EQ(run(command_of("/bin/sh", {"-c", "exit 3"})).exit, (ChildExit{3, std::nullopt}));
    EXPECT_EQ(run(command_of("/bin/sh", {"-c", "kill -SEGV $$"})).exit, (ChildExit{std::nullopt, SIGSEGV}));
    EXPECT_EQ(exit_status_text(ChildExit{3, std::nullopt}), "exit code: 3");
    EXPECT_EQ(exit_status_text(ChildExit{255, std::nullopt}), "exit code: 255");
    EXPECT_EQ(exit_status_text(ChildExit{std::nullopt, SIGSEGV}), "signal: 11 (SIGSEGV)");
    EXPECT_EQ(exit_status_text(ChildExit{std::nullopt, SIGKILL}), "signal: 9 (SIGKILL)");
    // A real-time signal is shown by number alone. SIGRTMIN is read at run time, so the expected
    // text is built from it.
    EXPECT_EQ(exit_status_text(ChildExit{std::nullopt, SIGRTMIN + 6}), "signal: " + std::to_string(SIGRTMIN + 6));
}

struct DebugCase {
    const char* name;
    std::string program;
    std::string shown;
};

class ProgramDebugText : public ::testing::TestWithParam<DebugCase> {};

TEST_P(ProgramDebugText, QuotesAndEscapes) { EXPECT_EQ(program_debug_text(GetParam().program), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramDebugText,
    ::testing::Values(DebugCase{"plain", "/bin/sh", "\"/bin/sh\""},
                      DebugCase{"backslash_and_quote", "C:\\Tools\\\"git\".exe", "\"C:\\\\Tools\\\\\\\"git\\\".exe\""},
                      DebugCase{"controls", "a\nb\tc\x1b", "\"a\\nb\\tc\\u{1b}\""},
                      DebugCase{"unicode_kept", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
                      DebugCase{"invalid_byte", "bad\xFFname", "\"bad\\xFFname\""}),
    [](const ::testing::TestParamInfo<DebugCase>& row) { return std::string(row.param.name); });

// A leader that ended while a program it left behind still holds on: until
// the leader is reaped its group id is still its own, so the stop reaches the
// leftover; after the reap no group signal goes out.
TEST(HeldChild, StopReachesTheGroupOfAnEndedUnreapedLeader) {
    // The shell prints the id of its background sleep and ends at once. The sleep inherits the
    // output pipe and keeps it open.
    auto child =
        start_child(command_of("/bin/sh", {"-c", "sleep 30 & echo $!"}), {ChildStream::pipe, ChildStream::null_device});
    ASSERT_TRUE(child);
    // The holder does the reaping here, so the test ends with held->reap() and does not call
    // reap_child.
    auto held = HeldProcess::hold(child->pid, HeldProcess::Reaping::by_holder);
    ASSERT_TRUE(held);
    std::string first_line;
    // Reads byte by byte up to the line's end, since read_all would wait until the sleep closes
    // the pipe.
    for (char c; ::read(child->output.get(), &c, 1) == 1 && c != '\n';) first_line += c;
    const auto leftover = HeldProcess::hold(static_cast<pid_t>(std::stol(first_line)));
    ASSERT_TRUE(leftover);
    // Waiting reports the end but does not reap, which keeps the group id reserved for the stop
    // below.
    EXPECT_EQ(wait_for_exit(child->pid).value(), (ChildExit{0, std::nullopt}));
    ASSERT_TRUE(held->has_ended());

    stop_process_tree_blocking(*held, 10ms);
    EXPECT_TRUE(ends_soon(*leftover));
    EXPECT_EQ(read_all(child->output), "") << "the pipe closes once the leftover has gone";
    held->reap();
    // Once reaped, the id may be given to an unrelated group, so the holder must refuse to signal
    // it.
    EXPECT_FALSE(held->signal_group(SIGTERM));
}

}  // namespace
}  // namespace kelvoranth::platform
