// A game's output and a build's through what a play and an install do with
// them, beside the same program without the launcher:
// - game_beside_cat/<MB>: a real Cargo game that logs as Rust programs do,
//   one write of a 64-byte line at a time into a pipe (bench/runner/
//   logging-game), run as a play runs it (run_logged_play, a play session
//   with frame-rate readings and the telemetry scan with the known-problems
//   manifest and the diagnosis), while a follower takes the new lines from
//   the job's log every 200 ms, scrubs and cleans them and writes them to
//   /dev/null, as `cli play` streams them, and the job keeps its whole log
//   in a file as it does under the command line; beside it, in turn, round
//   by round, the same program into `cat`. Its counters are the medians in
//   seconds, the launcher's ratio to `cat`, and how long the program ran
//   itself under the launcher. KV_BENCH_GAME_ROUNDS sets the rounds (3),
//   KV_BENCH_GAME_MB the sizes (1,100,300).
// - build_output: a program printing 500,000 lines as a cargo build does
//   (JSON messages on standard output, the rest on standard error) through
//   run_logged_cargo and the same follower; build_alone: the program with
//   its output thrown away; build_into_cat: the program with both streams
//   into `cat`, as cargo alone writes into a terminal or a pipe;
//   build_into_drain: the program with both streams into the launcher's
//   pipes, read in large blocks and thrown away, the least any reader of
//   them costs it.
// - cargo_build_beside_alone: a real cargo build of a tiny crate whose build
//   script prints 500,000 warnings (bench/runner/noisy-crate), run as an
//   install runs it (run_logged_cargo, the follower, the whole log) and
//   alone with its output thrown away, into `cat`, and into two pipes that
//   a drain empties at the launcher's pace (the least any reader of pipes
//   costs cargo), in turn, round by round; its counters are the medians in
//   seconds and the launcher's and the pipes' ratios to cargo alone.
//   KV_BENCH_CARGO_ROUNDS sets the rounds (5).
// The time is the launcher's whole run (until the last line is logged and
// the whole log written); the counter program_s is how long the program ran
// itself, which is what the launcher holding it back costs it; for the
// build, whole_log_wait_s is how long the job's end still waited for the
// whole log once the run was over. The other counters say how many lines
// the follower showed and had to leave out.
// Prints; never asserts. KV_BENCH_BUILD_LINES changes the build's size.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "launcher/jobs/services.h"
#include "launcher/jobs/whole_log.h"
#include "platform/child_process.h"
#include "play/play_stats_session.h"
#include "play/problem_finder.h"
#include "privacy/privacy.h"
#include "privacy/visible_text.h"
#include "records/known_problems.h"
#include "runner/runner.h"
#include "telemetry/session_clock.h"
#include "telemetry/telemetry_scan.h"

namespace bench {

namespace platform = kelvoranth::platform;
namespace runner = kelvoranth::runner;
namespace jobs = kelvoranth::jobs;
namespace privacy = kelvoranth::privacy;
namespace telemetry = kelvoranth::telemetry;
namespace play_stats = kelvoranth::play_stats;

std::string size_from_env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

const std::string build_lines = size_from_env("KV_BENCH_BUILD_LINES", "500000");
const int cargo_rounds = std::max(1, std::atoi(size_from_env("KV_BENCH_CARGO_ROUNDS", "5").c_str()));
const int game_rounds = std::max(1, std::atoi(size_from_env("KV_BENCH_GAME_ROUNDS", "3").c_str()));

// Where the program writes how long it ran; read after each run.
class ProgramTime {
public:
    ProgramTime() = default;
    ProgramTime(const ProgramTime&) = delete;
    ProgramTime& operator=(const ProgramTime&) = delete;
    ~ProgramTime() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    [[nodiscard]] std::string path() const { return path_.string(); }
    [[nodiscard]] double seconds() const {
        std::ifstream in(path_);
        double value = 0;
        in >> value;
        return value;
    }

private:
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / fmt::format("kv-play-path-time-{}.txt", ::getpid());
};

platform::Command writer(const std::string& mode, const std::string& amount, const ProgramTime& time) {
    platform::Command command;
    command.program = KV_LINE_WRITER;
    command.args = {mode, amount, time.path()};
    return command;
}

platform::Command shell(const std::string& script) {
    platform::Command command;
    command.program = "/bin/sh";
    command.args = {"-c", script};
    return command;
}

// What `cli play` does with the job's log while it follows it: every 200 ms
// the lines after the last one it read, each scrubbed and cleaned, written
// out, and once more when the job has ended. Lines the log dropped
// meanwhile are counted as left out.
class Follower {
public:
    explicit Follower(jobs::SharedJob job)
        : job_(std::move(job)),
          personal_(privacy::redact_personal_values(std::filesystem::temp_directory_path(), {}, jobs::this_machine())),
          scrubber_(personal_),
          out_(std::fopen("/dev/null", "w")),
          thread_([this] { follow(); }) {}
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;
    ~Follower() {
        stop();
        if (out_ != nullptr) std::fclose(out_);
    }
    void stop() {
        done_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    [[nodiscard]] std::uint64_t left_out() const { return left_out_; }
    [[nodiscard]] std::uint64_t shown() const { return shown_; }

private:
    void poll() {
        std::vector<std::string> lines;
        std::uint64_t first = 0;
        if (auto held = job_->lock()) {
            const jobs::Job& job = **held;
            first = std::max(from_, job.dropped_lines);
            const std::uint64_t at = first - job.dropped_lines;
            if (at < job.log.size()) lines.assign(job.log.begin() + static_cast<std::ptrdiff_t>(at), job.log.end());
        }
        left_out_ += first - from_;
        for (const std::string& line : lines) {
            std::string scrubbed = scrubber_.scrub(line);
            privacy::make_visible(scrubbed);
            std::fwrite(scrubbed.data(), 1, scrubbed.size(), out_);
            std::fputc('\n', out_);
        }
        shown_ += lines.size();
        from_ = first + lines.size();
        std::fflush(out_);
    }
    // As `cli play` waits between two polls: 200 ms, but it looks whether
    // the job has ended every 10 ms while the job's log keeps changing.
    void follow() {
        while (!done_.load()) {
            poll();
            for (int step = 0; step < 20 && !done_.load(); ++step)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        poll();
    }

    jobs::SharedJob job_;
    std::vector<std::string> personal_;
    privacy::Scrubber scrubber_;
    std::FILE* out_;
    std::uint64_t from_ = 0;
    std::uint64_t left_out_ = 0;
    std::uint64_t shown_ = 0;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A play job's record as the play's start leaves it: the play session with
// its telemetry scan, the manifest and the diagnosis.
jobs::SharedJob play_job(const play_stats::PlayStatsStore& store) {
    std::optional<telemetry::KnownProblems> manifest;
    if (auto loaded = kelvoranth::known_problems::load_known_problems()) manifest = std::move(loaded->entries);
    play_stats::begin_session(store, "owner/game");
    auto session = std::make_shared<kelvoranth::play::StatsPlaySession>(store, "owner/game", 0);
    session->telemetry =
        telemetry::fresh_scan("owner_game", "", "nvidia", manifest, kelvoranth::play::diagnosis_problem_finder());
    jobs::SharedJob job = jobs::make_job();
    if (auto held = job->lock()) {
        (*held)->stage = "Playing";
        (*held)->session = std::move(session);
        (*held)->play_stats = store;
    }
    return job;
}

// The whole log a job followed on the command line keeps, in a file of its
// own. Removing it is the bench's own tidying, not the launcher's work, so
// `remove` runs with the clock paused.
class WholeLogFile {
public:
    WholeLogFile() = default;
    WholeLogFile(const WholeLogFile&) = delete;
    WholeLogFile& operator=(const WholeLogFile&) = delete;
    ~WholeLogFile() { remove(); }
    void open_for(const jobs::SharedJob& job) const {
        const std::vector<std::string> hidden =
            privacy::redact_personal_values(std::filesystem::temp_directory_path(), {}, jobs::this_machine());
        if (auto held = job->lock()) (*held)->whole_log = jobs::WholeLog::open(path_, hidden);
    }
    // Closed first: the last close of a removed file is what frees it.
    void remove(const jobs::SharedJob& job) const {
        if (auto held = job->lock()) (*held)->whole_log.reset();
        remove();
    }
    void remove() const {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

private:
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / fmt::format("kv-play-path-bench-{}.log", ::getpid());
};

void count(benchmark::State& state, const Follower& follower) {
    state.counters["lines_left_out"] = static_cast<double>(follower.left_out());
    state.counters["lines_shown"] = static_cast<double>(follower.shown());
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A play of `command` as a play runs it, with the follower and the whole
// log; its time in seconds until the last line is logged and the whole log
// written. Removing the whole log is the bench's own tidying, with the
// clock paused.
std::expected<double, std::string> play_through_launcher(benchmark::State& state, const platform::Command& command,
                                                         const WholeLogFile& whole_log) {
    const play_stats::PlayStatsStore store;
    const runner::RunTarget target{play_job(store), jobs::ChangeSignal{}, nullptr, {}};
    whole_log.open_for(target.job);
    Follower follower(target.job);
    const auto start = std::chrono::steady_clock::now();
    const runner::RunOutcome outcome = runner::run_logged_play(target, command, {});
    if (auto held = target.job->lock())
        if ((*held)->whole_log) (*held)->whole_log->flush();
    const double seconds = seconds_since(start);
    follower.stop();
    count(state, follower);
    state.PauseTiming();
    whole_log.remove(target.job);
    state.ResumeTiming();
    if (!outcome) return std::unexpected("the game through the launcher failed: " + outcome.error());
    return seconds;
}

// Waits for a started child and reaps it; `failed` unless it exited with 0.
std::expected<void, std::string> ended_well(pid_t pid, const char* failed) {
    const auto exit = platform::wait_for_exit(pid);
    platform::reap_child(pid);
    if (!exit || exit->code != 0) return std::unexpected(failed);
    return {};
}

// A program without the launcher, both its streams on the null device,
// until it has ended.
std::expected<void, std::string> run_alone(const platform::Command& command, const char* failed) {
    auto child =
        platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    if (!child) return std::unexpected(child.error());
    return ended_well(child->pid, failed);
}

// A peer: the same program run without the launcher, timed as a whole.
void run_peer(benchmark::State& state, const ProgramTime& time, const platform::Command& command, const char* failed) {
    for (auto _ : state) {
        if (auto ran = run_alone(command, failed); !ran) {
            state.SkipWithError(ran.error().c_str());
            break;
        }
        state.counters["program_s"] = time.seconds();
    }
}

// What one build through the launcher took: from the start of the run until
// the whole log was written, and of that how long the job's end still waited
// for the whole log once the run was over.
struct LauncherBuild {
    double seconds = 0;
    double whole_log_wait_s = 0;
};

// A build as an install runs it: run_logged_cargo, with the follower and the
// whole log. Removing the whole log afterwards is the bench's own tidying,
// so it runs with the benchmark's clock paused.
std::expected<LauncherBuild, std::string> build_through_launcher(
    benchmark::State& state, const platform::Command& command, const WholeLogFile& whole_log) {
    const runner::RunTarget target{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}};
    if (auto held = target.job->lock()) (*held)->stage = "Building";
    whole_log.open_for(target.job);
    Follower follower(target.job);
    const auto artifacts = std::make_shared<kelvoranth::Guarded<std::vector<kelvoranth::json::Value>>>();
    const auto start = std::chrono::steady_clock::now();
    const runner::RunOutcome outcome = runner::run_logged_cargo(target, command, artifacts);
    const auto ran = std::chrono::steady_clock::now();
    if (auto held = target.job->lock())
        if ((*held)->whole_log) (*held)->whole_log->flush();
    const LauncherBuild build{.seconds = seconds_since(start), .whole_log_wait_s = seconds_since(ran)};
    follower.stop();
    count(state, follower);
    state.PauseTiming();
    whole_log.remove(target.job);
    state.ResumeTiming();
    if (!outcome) return std::unexpected("the build through the launcher failed");
    return build;
}

void build_output(benchmark::State& state) {
    const ProgramTime time;
    const WholeLogFile whole_log;
    for (auto _ : state) {
        auto build = build_through_launcher(state, writer("build", build_lines, time), whole_log);
        if (!build) state.SkipWithError(build.error().c_str());
        state.counters["whole_log_wait_s"] = build ? build->whole_log_wait_s : 0;
        state.counters["program_s"] = time.seconds();
    }
}
BENCHMARK(build_output)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void build_alone(benchmark::State& state) {
    const ProgramTime time;
    run_peer(state, time, writer("build", build_lines, time), "the build failed");
}
BENCHMARK(build_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Cargo alone in a terminal or a pipe writes into a reader too: the same
// program with both streams into `cat`.
void build_into_cat(benchmark::State& state) {
    const ProgramTime time;
    run_peer(state, time,
             shell(fmt::format("'{}' build {} '{}' 2>&1 | cat > /dev/null", KV_LINE_WRITER, build_lines, time.path())),
             "the build failed");
}
BENCHMARK(build_into_cat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// How a drain reads: at once, or as the launcher's reader does, pausing a
// millisecond after a read of less than a page so that a program writing a
// line at a time finds its lines gathered in the pipe.
enum class DrainPace { at_once, gathering };
constexpr std::size_t gather_below_bytes = 4096;
constexpr auto gather_pause = std::chrono::milliseconds(1);

// Reads both pipes of a started child until both end, keeping nothing.
void drain(platform::StartedChild& child, DrainPace pace = DrainPace::at_once) {
    std::vector<char> buffer(1 << 20);
    std::vector<pollfd> open{{child.output.get(), POLLIN, 0}, {child.error.get(), POLLIN, 0}};
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0) continue;
        bool small = true;
        for (std::size_t i = open.size(); i-- > 0;) {
            if (open[i].revents == 0) continue;
            const ssize_t got = ::read(open[i].fd, buffer.data(), buffer.size());
            if (got <= 0)
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            else if (static_cast<std::size_t>(got) >= gather_below_bytes)
                small = false;
        }
        if (pace == DrainPace::gathering && small && !open.empty()) std::this_thread::sleep_for(gather_pause);
    }
}

// A program with both streams into the launcher's kind of pipes, drained
// until it has ended.
std::expected<void, std::string> run_into_drain(const platform::Command& command, DrainPace pace, const char* failed) {
    auto child = platform::start_child(command);
    if (!child) return std::unexpected(child.error());
    drain(*child, pace);
    return ended_well(child->pid, failed);
}

void build_into_drain(benchmark::State& state) {
    const ProgramTime time;
    for (auto _ : state) {
        if (auto ran = run_into_drain(writer("build", build_lines, time), DrainPace::at_once, "the build failed"); !ran) {
            state.SkipWithError(ran.error().c_str());
            break;
        }
        state.counters["program_s"] = time.seconds();
    }
}
BENCHMARK(build_into_drain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The crate copied into a folder of its own, so that its build stays out of
// the source tree; cargo finds itself in the PATH, as the launcher's does.
class NoisyCrate {
public:
    NoisyCrate() { std::filesystem::copy(KV_NOISY_CRATE, folder_, std::filesystem::copy_options::recursive); }
    NoisyCrate(const NoisyCrate&) = delete;
    NoisyCrate& operator=(const NoisyCrate&) = delete;
    ~NoisyCrate() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The install's build command; each round's number makes cargo run the
    // build script and build the program again.
    [[nodiscard]] platform::Command build(int round) const {
        platform::Command command;
        command.program = "cargo";
        command.args = {"build", "--release", "--offline", "--workspace", "--message-format=json-render-diagnostics"};
        command.working_dir = folder_;
        command.set_env("CARGO_TARGET_DIR", (folder_ / "target").string());
        command.set_env("NOISY_LINES", build_lines);
        command.set_env("NOISY_ROUND", std::to_string(round));
        return command;
    }

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / fmt::format("kv-noisy-crate-{}", ::getpid());
};

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Where cargo's output goes when it runs without the launcher.
enum class CargoSink : std::size_t {
    null_device,  // thrown away: cargo alone
    cat,          // both streams piped into `cat` through the shell
    pipes,        // into two pipes a drain empties as the launcher's reader paces itself
};

// One run of cargo without the launcher, in seconds.
std::expected<double, std::string> cargo_alone(const platform::Command& build, CargoSink sink) {
    platform::Command command = build;
    if (sink == CargoSink::cat) {
        command.program = "/bin/sh";
        command.args = {"-c", "exec cargo \"$@\" 2>&1 | cat > /dev/null", "sh"};
        command.args.insert(command.args.end(), build.args.begin(), build.args.end());
    }
    const auto start = std::chrono::steady_clock::now();
    auto ran = sink == CargoSink::pipes ? run_into_drain(command, DrainPace::gathering, "cargo into pipes failed")
                                        : run_alone(command, "cargo alone failed");
    if (!ran) return std::unexpected(ran.error());
    return seconds_since(start);
}

void cargo_build_beside_alone(benchmark::State& state) {
    const NoisyCrate crate;
    const WholeLogFile whole_log;
    // The first build compiles the build script; no round pays for it.
    if (auto warm = cargo_alone(crate.build(0), CargoSink::null_device); !warm) {
        state.SkipWithError(warm.error().c_str());
        return;
    }
    // In the order of CargoSink, so that a sink's value is its place here.
    constexpr std::array sinks{CargoSink::null_device, CargoSink::cat, CargoSink::pipes};
    std::vector<double> launcher;
    std::array<std::vector<double>, sinks.size()> alone;
    const auto median_into = [&](CargoSink sink) { return median(alone[std::to_underlying(sink)]); };
    for (auto _ : state) {
        int round = 1;
        for (int turn = 0; turn < cargo_rounds; ++turn) {
            // Each round in another order, so that none gains from going first.
            for (std::size_t step = 0; step <= sinks.size(); ++step) {
                const std::size_t which = (step + static_cast<std::size_t>(turn)) % (sinks.size() + 1);
                const platform::Command build = crate.build(round++);
                if (which == sinks.size()) {
                    auto build_run = build_through_launcher(state, build, whole_log);
                    if (!build_run) {
                        state.SkipWithError(build_run.error().c_str());
                        return;
                    }
                    launcher.push_back(build_run->seconds);
                } else {
                    auto ran = cargo_alone(build, sinks[which]);
                    if (!ran) {
                        state.SkipWithError(ran.error().c_str());
                        return;
                    }
                    alone[std::to_underlying(sinks[which])].push_back(*ran);
                }
            }
        }
    }
    state.counters["launcher_s"] = median(launcher);
    const double cargo_alone_s = median_into(CargoSink::null_device);
    state.counters["alone_s"] = cargo_alone_s;
    state.counters["into_cat_s"] = median_into(CargoSink::cat);
    state.counters["into_pipes_s"] = median_into(CargoSink::pipes);
    state.counters["launcher_to_alone"] = median(launcher) / cargo_alone_s;
    state.counters["pipes_to_alone"] = median_into(CargoSink::pipes) / cargo_alone_s;
}
BENCHMARK(cargo_build_beside_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The logging game copied into a folder of its own and built there once,
// with cargo from the PATH.
class LoggingGame {
public:
    LoggingGame() {
        std::filesystem::copy(KV_LOGGING_GAME, folder_, std::filesystem::copy_options::recursive);
        platform::Command build;
        build.program = "cargo";
        build.args = {"build", "--release", "--offline", "--quiet"};
        build.working_dir = folder_;
        build.set_env("CARGO_TARGET_DIR", (folder_ / "target").string());
        built_ = run_alone(build, "the logging game did not build");
    }
    LoggingGame(const LoggingGame&) = delete;
    LoggingGame& operator=(const LoggingGame&) = delete;
    ~LoggingGame() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    [[nodiscard]] const std::expected<void, std::string>& built() const { return built_; }
    // The game writing `megabytes`, and how long it ran itself into `time`.
    [[nodiscard]] platform::Command play(std::int64_t megabytes, const ProgramTime& time) const {
        platform::Command command;
        command.program = folder_ / "target" / "release" / "logging-game";
        command.set_env("KV_GAME_MB", std::to_string(megabytes));
        command.set_env("KV_GAME_TIME_FILE", time.path());
        return command;
    }

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / fmt::format("kv-logging-game-{}", ::getpid());
    std::expected<void, std::string> built_;
};

void game_beside_cat(benchmark::State& state) {
    const LoggingGame game;
    if (!game.built()) {
        state.SkipWithError(game.built().error().c_str());
        return;
    }
    const ProgramTime time;
    const WholeLogFile whole_log;
    const platform::Command play = game.play(state.range(0), time);
    platform::Command into_cat = play;
    into_cat.program = "/bin/sh";
    into_cat.args = {"-c", "\"$0\" | cat > /dev/null", play.program.string()};
    std::vector<double> launcher, cat, program;
    for (auto _ : state) {
        for (int round = 0; round < game_rounds; ++round) {
            // Each round in another order, so that neither gains from going first.
            for (int step = 0; step < 2; ++step) {
                if ((step + round) % 2 == 0) {
                    auto played = play_through_launcher(state, play, whole_log);
                    if (!played) {
                        state.SkipWithError(played.error().c_str());
                        return;
                    }
                    launcher.push_back(*played);
                    program.push_back(time.seconds());
                } else {
                    const auto start = std::chrono::steady_clock::now();
                    if (auto ran = run_alone(into_cat, "the game into cat failed"); !ran) {
                        state.SkipWithError(ran.error().c_str());
                        return;
                    }
                    cat.push_back(seconds_since(start));
                }
            }
        }
    }
    state.counters["launcher_s"] = median(launcher);
    state.counters["into_cat_s"] = median(cat);
    state.counters["launcher_to_cat"] = median(launcher) / median(cat);
    state.counters["program_s"] = median(program);
}
// The game's sizes in megabytes: KV_BENCH_GAME_MB's, separated by commas
// (1,100,300).
void game_sizes(benchmark::internal::Benchmark* bench) {
    std::stringstream sizes(size_from_env("KV_BENCH_GAME_MB", "1,100,300"));
    for (std::string size; std::getline(sizes, size, ',');) bench->Arg(std::max(1, std::atoi(size.c_str())));
}
BENCHMARK(game_beside_cat)->Apply(game_sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace bench
