/*
 * Runs small shell scripts through run_probe and HelpCache, and checks what counts as an answer
 * and how often a program is really started. Every script made by make_program logs a line to
 * runs.txt before its own body, and runs() counts these lines. That makes a cached answer visible:
 * the call returns text while the count stands still. Even a script that is killed during its body
 * has been counted.
 */
#include "launcher/help_cache/help_cache.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "launcher/help_cache/help_probe.h"
#include "records/replace_file.h"
#include "support/temp_dir.h"

namespace kelvoranth::help_cache {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A small program: a shell script, made executable. Each run appends a line
// to runs.txt beside it, so the tests can count the runs.
fs::path make_program(const fs::path& dir, std::string_view name, std::string_view body) {
    const fs::path program = dir / name;
    {
        // The inner block closes the file before the script can be run. Linux refuses to execute a
        // file that is still open for writing, and the text might not be written out yet.
        std::ofstream out(program, std::ios::binary | std::ios::trunc);
        out << "#!/bin/sh\necho \"$*\" >> '" << (dir / "runs.txt").string() << "'\n" << body;
    }
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// A missing runs.txt reads as empty text and counts as 0 runs. One newline is one run as long as
// no argument contains a newline.
std::size_t runs(const fs::path& dir) {
    const auto text = records::read_whole_file(dir / "runs.txt").value_or("");
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HelpProbe, CapturesStandardOutputOnlyAndPassesArgumentsUnquoted) {
    testing::TempDir dir;
    const auto program = make_program(dir.path(), "game",
                                      "printf 'usage: %s\\n' \"$1\"\n"
                                      "echo noise >&2\n"
                                      "printf 'bad \\377 byte\\n'\n");
    // The first argument would run a command if it ever passed through a shell, but it has to come
    // back as plain text. The noise on standard error is left out. Octal 377 is the byte 0xFF,
    // which is not valid UTF-8 and is replaced by U+FFFD, the three bytes EF BF BD.
    const auto out = run_probe(program, {"$(touch pwned); run", "--help"}, 5s);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "usage: $(touch pwned); run\nbad \xEF\xBF\xBD byte\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// The first two scripts print text before they fail, so output alone is not an answer: the program
// must also end normally with status 0. The other two cannot be started at all.
TEST(HelpProbe, NoAnswerForFailuresAndSignals) {
    testing::TempDir dir;
    EXPECT_FALSE(run_probe(make_program(dir.path(), "exit1", "echo usage; exit 1\n"), {"--help"}, 5s));
    EXPECT_FALSE(run_probe(make_program(dir.path(), "killed", "echo usage; kill -9 $$\n"), {"--help"}, 5s));
    EXPECT_FALSE(run_probe(dir.path() / "absent", {"--help"}, 5s));
    const fs::path not_executable = dir.path() / "plain.txt";
    std::ofstream(not_executable) << "hello";
    EXPECT_FALSE(run_probe(not_executable, {"--help"}, 5s));
}

TEST(HelpProbe, TimeOutKillsTheProgramAndWhatItStarted) {
    testing::TempDir dir;
    const fs::path child_pid = dir.path() / "child.pid";
    // Ignores --help, leaves a child holding the output open, and sleeps.
    const auto program = make_program(dir.path(), "hangs",
                                      "sleep 60 &\necho $! > '" + child_pid.string() + "'\necho partial\nsleep 60\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_probe(program, {"play", "--help"}, 500ms));
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound leaves 50 ms of slack under the 500 ms limit. The upper one lies far below
    // the 60 s sleeps, so waiting for the child to close the output would fail here.
    EXPECT_GE(waited, 450ms);
    EXPECT_LT(waited, 5s);

    const auto pid_text = records::read_whole_file(child_pid);
    ASSERT_TRUE(pid_text);
    const pid_t pid = std::stoi(*pid_text);
    // The grandchild was in the probe's group: killed, it is gone or a
    // zombie waiting for whoever adopted it.
    const auto is_gone = [pid] {
        const auto stat = records::read_whole_file("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        // The stat line reads like "123 (sleep) Z 1". The name in brackets may itself contain a
        // bracket, so the last one is searched, and 2 is added to step over it and the space to
        // the state letter.
        const auto state = stat->rfind(')');
        return state != std::string::npos && stat->substr(state + 2, 1) == "Z";
    };
    bool gone = false;
    // The kernel may need a moment to finish the kill, so the state is polled up to 100 times at
    // 20 ms, about 2 s in all.
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = is_gone();
        if (!gone) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(gone) << "the sleeping child " << pid << " outlived the time-out";
}

TEST(HelpCacheEntries, OneRunPerBuildAndSubcommand) {
    testing::TempDir dir;
    const auto program = make_program(dir.path(), "game", "echo \"help for $1\"\n");
    HelpCache cache(5s);
    EXPECT_EQ(cache.subcommand_help(program, "play"), "help for play\n");
    EXPECT_EQ(cache.subcommand_help(program, "play"), "help for play\n");
    EXPECT_EQ(cache.subcommand_help(program, "warm"), "help for warm\n");
    // Two play calls and one warm call make two runs, so the subcommand is part of what an answer
    // is stored under.
    EXPECT_EQ(runs(dir.path()), 2u);

    // A rebuilt program (another size) is asked again.
    make_program(dir.path(), "game", "echo \"new help for $1\"\n");
    // The new script is 4 bytes longer, so the change can be seen even if both files carry the
    // same modification time.
    EXPECT_EQ(cache.subcommand_help(program, "play"), "new help for play\n");
    EXPECT_EQ(runs(dir.path()), 3u);
}

TEST(HelpCacheEntries, FailuresAreRememberedMissingProgramsAreNot) {
    testing::TempDir dir;
    // The short limit keeps the hanging script from holding the test up for its 30 s.
    HelpCache cache(300ms);
    const fs::path later = dir.path() / "later";
    // The program does not exist yet. If this failure were remembered, the call after make_program
    // would return nothing.
    EXPECT_FALSE(cache.subcommand_help(later, "run"));
    make_program(dir.path(), "later", "echo built\n");
    EXPECT_EQ(cache.subcommand_help(later, "run"), "built\n");

    const auto failing = make_program(dir.path(), "failing", "echo usage; exit 1\n");
    const auto hanging = make_program(dir.path(), "hanging", "sleep 30\n");
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(cache.subcommand_help(failing, "play"));
        EXPECT_FALSE(cache.subcommand_help(hanging, "play"));
    }
    EXPECT_EQ(runs(dir.path()), 3u);  // later once, failing once, hanging once
}

}  // namespace
}  // namespace kelvoranth::help_cache
