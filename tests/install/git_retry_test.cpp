// The retry rule of the network steps, with git talking HTTP to a loopback
// host that answers its first request (the ref advertisement) with a
// scripted status: busy servers are tried three times with waits of 3 s
// and 10 s, gone repositories and other faults are not tried again, and a
// half-made clone is cleared between tries only when the step made it.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/build_errors.h"
#include "install/git_fixture.h"
#include "install/git_network.h"
#include "support/full_drive.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using git_testing::GitTest;
using git_testing::outcome_of;
using git_testing::RecordingClock;
using namespace std::chrono_literals;

constexpr std::string_view refs_path = "/game.git/info/refs";

std::size_t requests_to(const kv_test::LoopbackHttp& server, std::string_view path) {
    const auto requests = server.requests();
    return static_cast<std::size_t>(
        std::ranges::count_if(requests, [&](const kv_test::Request& r) { return r.path == path; }));
}

std::vector<std::string> retry_lines(const std::vector<std::string>& log) {
    std::vector<std::string> lines;
    std::ranges::copy_if(log, std::back_inserter(lines),
                         [](const std::string& line) { return line.starts_with("The download failed"); });
    return lines;
}

class GitRetries : public GitTest {
protected:
    GitRetries() { fs::create_directory(empty_clone_); }
    void SetUp() override { git_in(empty_clone_, {"init", "-q"}); }

    kv_test::LoopbackHttp server_;
    RecordingClock clock_;
    platform::ClockOverride clock_override_{clock_};
    fs::path empty_clone_ = root() / "fetching";
};

TEST_F(GitRetries, BusyServerIsTriedThreeTimesThenTheStepGivesUp) {
    server_.script(std::string(refs_path), {kv_test::Reply{.status = 503}});
    const JobTools tools = job_tools(false);

    const auto fetched = fetch_with_retries(tools, server_.url("/game.git"), "HEAD", empty_clone_);

    EXPECT_EQ(outcome_of(fetched),
              "The download failed 3 times because the server or the network did not answer (\"git\" ended with "
              "exit code: 128). Check the internet connection, or try again in a few minutes: the site may be busy.");
    EXPECT_EQ(retry_lines(log_of(tools)),
              (std::vector<std::string>{"The download failed on a network error; trying again in 3 s (try 2 of 3).",
                                        "The download failed on a network error; trying again in 10 s (try 3 of 3)."}));
    EXPECT_EQ(clock_.waits(), (std::vector<std::chrono::nanoseconds>{3s, 10s}));
    EXPECT_EQ(requests_to(server_, refs_path), 3U);
}

// The log drops its oldest lines while it grows; the attempt's own lines
// are still the ones read.
TEST_F(GitRetries, AttemptReadsItsOwnLinesThoughTheLogDroppedOlderOnes) {
    for (const std::size_t earlier : {std::size_t{1}, std::size_t{3999}}) {
        SCOPED_TRACE(earlier);
        const JobTools tools = job_tools(false);
        (*tools.target.job->lock())->log = jobs::JobLog(std::vector<std::string>(earlier, "earlier line"));
        platform::Command command;
        command.program = "/bin/sh";
        command.args = {"-c", "printf 'one\\ntwo\\nthree\\n'"};

        const GitStepOutcome outcome = retry_git_step(tools, command);

        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{"one", "two", "three"}));
    }
}

struct GoneCase {
    std::string name;
    int status;
    std::string sentence;
    bool taken_down;
};

class GoneRepository : public GitRetries, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneRepository, IsReportedAtOnceWithoutRetrying) {
    const GoneCase& c = GetParam();
    server_.script(std::string(refs_path), {kv_test::Reply{.status = c.status}});
    const JobTools tools = job_tools(false);
    (*tools.target.job->lock())->repo = "owner/game";

    const auto fetched = fetch_with_retries(tools, server_.url("/game.git"), "HEAD", empty_clone_);

    EXPECT_EQ(outcome_of(fetched), c.sentence);
    EXPECT_EQ(retry_lines(log_of(tools)), std::vector<std::string>{});
    EXPECT_EQ(clock_.waits(), std::vector<std::chrono::nanoseconds>{});
    EXPECT_EQ(requests_to(server_, refs_path), 1U);
    EXPECT_EQ((*tools.target.job->lock())->taken_down_repo,
              c.taken_down ? std::optional<std::string>("owner/game") : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, GoneRepository,
    ::testing::Values(
        GoneCase{"forbidden", 403,
                 "This project's repository is no longer available: the host says it was removed, made private or "
                 "blocked, so it cannot be downloaded.",
                 false},
        GoneCase{"legal_reasons", 451,
                 "GitHub took this project's repository down after a DMCA notice, so it can no longer be downloaded "
                 "or updated. An installed copy can still be played.",
                 true}),
    kv_test::RowName{});

TEST_F(GitRetries, FaultThatIsNotTheNetworksIsNotTriedAgain) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    const JobTools tools = job_tools(true);

    const auto fetched = fetch_with_retries(tools, file_url(remote), "no-such-branch", empty_clone_);

    EXPECT_EQ(outcome_of(fetched), "\"git\" ended with exit code: 128");
    EXPECT_EQ(clock_.waits(), std::vector<std::chrono::nanoseconds>{});
}

TEST_F(GitRetries, HalfMadeCloneIsClearedBetweenTriesWhenTheStepMadeIt) {
    server_.script(std::string(refs_path), {kv_test::Reply{.status = 503}});
    const fs::path clone = root() / "clone";
    std::vector<bool> there_at_wait;
    // After the first try an empty folder is left, as an interrupted try
    // would leave it; git keeps a folder that was there when it started.
    clock_.on_wait = [&](std::chrono::nanoseconds) {
        there_at_wait.push_back(fs::exists(clone));
        if (there_at_wait.size() == 1) fs::create_directory(clone);
    };
    records::Project project;
    project.repo = "owner/game";

    EXPECT_FALSE(clone_with_retries(job_tools(false), project, server_.url("/game.git"), clone, false));
    EXPECT_EQ(there_at_wait, (std::vector<bool>{false, false}));
}

TEST_F(GitRetries, FolderThatWasThereBeforeIsNeverRemoved) {
    server_.script(std::string(refs_path), {kv_test::Reply{.status = 503}});
    const fs::path clone = root() / "clone";
    fs::create_directory(clone);
    std::vector<bool> there_at_wait;
    clock_.on_wait = [&](std::chrono::nanoseconds) { there_at_wait.push_back(fs::exists(clone)); };
    records::Project project;
    project.repo = "owner/game";

    EXPECT_FALSE(clone_with_retries(job_tools(false), project, server_.url("/game.git"), clone, true));
    EXPECT_EQ(there_at_wait, (std::vector<bool>{true, true}));
    EXPECT_TRUE(fs::exists(clone));
}

// A clone that finds no room says the drive is full, as the build does,
// instead of git's words, and is not tried again: the drive stays full.
TEST_F(GitRetries, CloneOnAFullDriveSaysSoWithoutRetrying) {
    const kv_test::FullDrive drive(root() / "full");
    if (!drive.mounted()) GTEST_SKIP() << "a full drive needs a tmpfs mounted as root";
    // Bytes that do not compress, more than the drive holds.
    std::string noise(std::size_t{1} << 20, '\0');
    std::uint32_t state = 2463534242U;
    for (char& byte : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFFU);
    }
    const fs::path remote = make_remote("big", {{"noise.bin", noise}});
    drive.fill();
    records::Project project;
    project.repo = "owner/big";
    const JobTools tools = job_tools(true);

    const auto cloned = clone_with_retries(tools, project, file_url(remote), drive.folder() / "clone", false);

    EXPECT_EQ(outcome_of(cloned), drive_full_message());
    EXPECT_EQ(clock_.waits(), std::vector<std::chrono::nanoseconds>{});
}

}  // namespace
}  // namespace kelvoranth::install
