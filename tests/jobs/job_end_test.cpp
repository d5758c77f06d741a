// The end of a job: kind x outcome x stop gives the stage, the failure mark,
// the "ERROR: " line, the files written and a scrubbed log.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "jobs/job_harness.h"
#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/log_files.h"
#include "support/row_name.h"

namespace kelvoranth::jobs {
namespace {

namespace fs = std::filesystem;
using testing_support::Workbench;

// A file that cannot be opened reads as an empty string, so callers check for that before they
// look at the content.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first four members set up the run: the job kind, the update flag, the body's result and
// whether a stop was asked for. The last three are what the end must give; play_copy says whether
// a second log under logs/play is expected.
struct EndCase {
    KindId kind;
    bool update;
    bool succeeds;
    bool stopped;
    std::string stage;
    bool failed;
    bool play_copy;
};

class EndRules : public ::testing::TestWithParam<EndCase> {};

// The body plants what must not reach the saved log: a home path in the stage, the game folder in
// a line, and terminal escapes. The checks then cover the record in memory, the change signal and
// the files.
TEST_P(EndRules, SetStageMarkAndFiles) {
    const EndCase& c = GetParam();
    Workbench bench;
    // The body has to be in place before bench.context is called, since the context takes a copy
    // of the services. Capturing by reference is fine because run_job runs the body before it
    // returns.
    bench.services().bodies[static_cast<std::size_t>(c.kind)] = [&](JobContext& ctx) -> Outcome {
        (void)set_job_step(*ctx.job, ctx.changed, "Working in /home/player/games");
        (void)append_job_line(*ctx.job, "game folder /srv/Game Files/bin");
        (void)append_job_line(*ctx.job, "git said \x1b]0;owned\x07hello\x1b[2J");
        // The stop is requested from inside the body, as if it came while the job was at work. The
        // body still returns its own result, so the rows show that a stop outranks both success
        // and failure.
        if (c.stopped)
            if (auto held = ctx.job->lock()) (*held)->stop_requested = true;
        if (c.succeeds) return {};
        return std::unexpected(std::string("cargo failed for player"));
    };
    JobContext context = bench.context(c.kind);
    context.update = c.update;
    context.settings.game_dir = "/srv/Game Files";
    // run_job consumes the context, so handles to the record and the signal are taken first; they
    // share state with the ones moved away.
    const SharedJob job = context.job;
    const ChangeSignal changed = context.changed;
    run_job(std::move(context));

    auto held = job->lock();
    ASSERT_TRUE(held.has_value());
    const Job& record = **held;
    EXPECT_EQ(record.stage, c.stage);
    EXPECT_EQ(record.failed, c.failed);
    EXPECT_FALSE(record.running);
    // The line must be there exactly when the job counts as failed. A stopped job whose body
    // returned an error therefore must not end its log with it.
    const bool has_error_line = !record.log.empty() && record.log.back() == "ERROR: cargo failed for player";
    EXPECT_EQ(has_error_line, c.failed);
    EXPECT_TRUE(changed.take());

    // The slash in owner/name becomes an underscore in the file name.
    const std::string saved = read(bench.root() / "logs" / "owner_name.log");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find(" | " + c.stage + "\n"), std::string::npos) << saved;
    // Both paths were logged by the body and must be gone; the next check wants the placeholder,
    // so dropping the lines altogether would not pass.
    EXPECT_EQ(saved.find("/home/player"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("/srv/Game Files"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<private>"), std::string::npos);
    EXPECT_EQ(saved.find('\r'), std::string::npos);
    // The escape that sets a window title goes together with its text up to the bell character,
    // and so does the clear-screen code, which leaves "git said hello". The line feeds on both
    // sides make it a whole line.
    EXPECT_NE(saved.find("\ngit said hello\n"), std::string::npos) << "the kept log is plain text";
    EXPECT_EQ(saved.find('\x1b'), std::string::npos) << saved;
    EXPECT_EQ(fs::exists(bench.root() / "logs" / "play" / "owner_name.log"), c.play_copy);
    // No temporary file may be left beside the finished log.
    EXPECT_FALSE(fs::exists(bench.root() / "logs" / "owner_name.log.tmp"));
}

// Install has separate texts for a first install and an update. A stop gives "Stopped" without the
// failure mark, even where the body failed. The Play rows expect the extra copy for success,
// failure and stop alike; the other kinds never do.
INSTANTIATE_TEST_SUITE_P(
    Table, EndRules,
    ::testing::Values(
        EndCase{KindId::Install, false, true, false, "Installed: ready to play", false, false},
        EndCase{KindId::Install, false, false, false, "Install failed (see the log)", true, false},
        EndCase{KindId::Install, true, true, false, "Updated: ready to play", false, false},
        EndCase{KindId::Install, true, false, false, "Update failed: the old version is still installed (see the log)",
                true, false},
        EndCase{KindId::Install, true, false, true, "Stopped", false, false},
        EndCase{KindId::Play, false, true, false, "Game closed", false, true},
        EndCase{KindId::Play, false, false, false, "Failed", true, true},
        EndCase{KindId::Play, false, true, true, "Stopped", false, true},
        EndCase{KindId::Uninstall, false, false, false, "Failed", true, false},
        EndCase{KindId::WarmUp, false, true, false, "Shaders warmed up: ready to play", false, false},
        EndCase{KindId::FixAndVerify, false, false, false, "Fix and verify failed (see the log)", true, false},
        EndCase{KindId::ClearShaderCache, false, false, false, "Clearing the shader cache failed (see the log)", true,
                false},
        EndCase{KindId::Restore, false, true, false, "Restored the previous build: ready to play", false, false},
        EndCase{KindId::DevRun, false, false, true, "Stopped", false, false},
        EndCase{KindId::Harness, false, false, false, "Test harness: did not pass (see the verdict)", true, false},
        EndCase{KindId::OwnLauncher, false, true, false, "The project's own launcher is open", false, false}),
    kv_test::RowName{});

// The workbench registers no bodies, so the slot for this kind is empty. run_job must still end
// the job with a readable error.
TEST(RunJob, KindWithoutBodyEndsFailedWithOneSentence) {
    Workbench bench;
    JobContext context = bench.context(KindId::WarmUp);
    const SharedJob job = context.job;
    run_job(std::move(context));
    auto held = job->lock();
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE((*held)->failed);
    EXPECT_EQ((*held)->log.back(), std::string("ERROR: ") + not_available_text);
}

// The exception must not leave run_job. It becomes an ordinary failure with the kind's own stage
// text, and running is cleared, so the job does not look busy for good.
TEST(RunJob, ThrowingBodyEndsTheJobFailed) {
    Workbench bench;
    bench.services().bodies[static_cast<std::size_t>(KindId::Restore)] = [](JobContext&) -> Outcome {
        throw std::runtime_error("boom");
    };
    JobContext context = bench.context(KindId::Restore);
    const SharedJob job = context.job;
    run_job(std::move(context));
    auto held = job->lock();
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE((*held)->running);
    EXPECT_EQ((*held)->stage, "Restore failed (see the log)");
    EXPECT_EQ((*held)->log.back(), "ERROR: The job stopped on an internal error: boom");
}

TEST(RunJob, SuccessfulUninstallOfAnArchiveBuildDropsTheCustomProject) {
    Workbench bench;
    bench.services().bodies[static_cast<std::size_t>(KindId::Uninstall)] = [](JobContext&) -> Outcome { return {}; };
    // The same uninstall runs with and without an archive build. Only the first may report a
    // removed custom project, but both must empty the installed cache.
    for (const bool archive : {true, false}) {
        JobContext context = bench.context(KindId::Uninstall);
        // The path is empty on purpose: here it is enough that archive_exe holds a value.
        if (archive) context.project.archive_exe = records::TextPath{};
        // An entry is put in first, so that the empty cache at the end shows the job cleared it.
        if (auto cache = context.installed_cache->lock()) (**cache)["owner/name"] = InstalledAnswer{};
        const SharedJob job = context.job;
        const InstalledCache cache = context.installed_cache;
        run_job(std::move(context));
        auto held = job->lock();
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ((*held)->removed_custom.has_value(), archive);
        EXPECT_TRUE((*cache->lock())->empty());
    }
}

TEST(EndFiles, SavedLogKeepsTheLast2000LinesAndHistoryKeeps30) {
    Workbench bench;
    bench.services().bodies[static_cast<std::size_t>(KindId::FixAndVerify)] = [](JobContext& ctx) -> Outcome {
        for (int i = 0; i < 2500; ++i) (void)append_job_line(*ctx.job, "line " + std::to_string(i));
        return {};
    };
    for (int run = 0; run < 31; ++run) {
        JobContext context = bench.context(KindId::FixAndVerify);
        context.settings.keep_log_history = true;
        run_job(std::move(context));
        // A distinct stamp per run: history names sort by time.
        fs::path folder = bench.root() / "logs" / "history" / "owner_name";
        // Stamps count whole seconds, so quick runs could share a name or have no clear order.
        // Each new file is renamed to a made-up stamp, 00001000 for run 0 up to 00001030 for run
        // 30. These sort before a real stamp, so the file a later run writes is still the newest.
        for (auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Real stamps start with the year, renamed ones with 0, so files from earlier rounds
            // are left alone. The part from the dash on is kept.
            if (name.starts_with("2") || name.starts_with("1"))
                fs::rename(entry.path(), folder / ("0000" + std::to_string(1000 + run) + name.substr(name.find('-'))));
        }
    }
    // The limit of 5000 is above what the file should hold, so the reader itself cuts nothing and
    // the size shows what was saved.
    const auto lines = read_text_tail(bench.root() / "logs" / "owner_name.log", 5000);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2001u);
    EXPECT_TRUE(lines->front().starts_with("== "));
    EXPECT_EQ((*lines)[1], "line 500");
    std::size_t history = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(bench.root() / "logs" / "history" / "owner_name"))
        ++history;
    EXPECT_EQ(history, 30u);
    // Run 0 is the oldest and must be gone, while run 1, checked next, is the oldest one kept.
    EXPECT_FALSE(fs::exists(bench.root() / "logs" / "history" / "owner_name" /
                            "00001000-checked__everything_a_known_fix_covers_i.log"));
    EXPECT_TRUE(fs::exists(bench.root() / "logs" / "history" / "owner_name" /
                           "00001001-checked__everything_a_known_fix_covers_i.log"));
}

TEST(EndFiles, HistoryNameAndStamps) {
    // Outer spaces go, letters turn lower case, and the space and bracket before "see" give two
    // underscores. The text part is cut to 40 characters, which ends it at "th".
    EXPECT_EQ(history_name("20261214T183005Z", " Clearing the shader cache failed (see the log) "),
              "20261214T183005Z-clearing_the_shader_cache_failed__see_th");
    // The accented letter takes two bytes in UTF-8 but becomes a single underscore; dot, dash and
    // underscore stay.
    EXPECT_EQ(log_file_stem("a/b c\u00e9.-_"), "a_b_c_.-_");
    // The last second of a leap day checks the calendar arithmetic.
    const auto at = std::chrono::sys_days(std::chrono::year(2024) / 2 / 29) + std::chrono::hours(23) +
                    std::chrono::minutes(59) + std::chrono::seconds(59);
    EXPECT_EQ(utc_file_stamp(at), "20240229T235959Z");
    EXPECT_EQ(utc_clock_text(at), "2024-02-29 23:59:59 UTC");
    // A time before 1970 is held at the epoch, so the stamp keeps its fixed form without a sign.
    EXPECT_EQ(utc_file_stamp(std::chrono::system_clock::time_point(-std::chrono::hours(1))), "19700101T000000Z");
}

TEST(EndFiles, TailReaderSplitsLines) {
    Workbench bench;
    const fs::path file = bench.root() / "t.log";
    const auto lines_of = [&](std::string_view text) {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before it is read.
        std::ofstream(file, std::ios::binary) << text;
        return read_text_tail(file, 100);
    };
    // A carriage return before the line feed is dropped, and a final line feed adds no empty line
    // after it.
    EXPECT_EQ(lines_of("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines_of("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(lines_of("\n"), (std::vector<std::string>{""}));
    EXPECT_EQ(lines_of(""), (std::vector<std::string>{}));
    // Bytes that are not valid UTF-8 give no result, as a missing file does; an empty file is a
    // valid list of no lines.
    EXPECT_EQ(lines_of("\xff\n"), std::nullopt);
    EXPECT_EQ(read_text_tail(bench.root() / "missing", 1), std::nullopt);
}

// A Play job's end rereads the build's activity into an existing update-check
// entry, so the "not run yet" note goes as soon as the game closes.
TEST(PlayEnd, RefreshesTheBuildActivityOfAnExistingUpdateCheck) {
    struct Row {
        const char* name;
        bool local_exe;
        bool has_entry;
    };
    for (const Row row :
         {Row{"refreshed", false, true}, Row{"local program", true, true}, Row{"no entry", false, false}}) {
        SCOPED_TRACE(row.name);
        Workbench bench;
        const fs::path build = bench.services().workspace->target_dir("owner/name");
        fs::create_directories(build);
        std::ofstream(build / "built-from.txt") << "abc123\n";
        ASSERT_TRUE(activity::record_build(build, false).has_value());
        // The body records a run in the build folder, as a real game start would, so the activity
        // on disk is newer than the entry.
        bench.services().bodies[static_cast<std::size_t>(KindId::Play)] = [&](JobContext&) -> Outcome {
            return activity::record_build_run(build);
        };
        JobContext context = bench.context(KindId::Play);
        if (row.local_exe) context.project.local_exe = "/opt/game/run";
        // The entry starts as not run, with no last run, so a refresh is visible.
        const UpdateCheck::Activity before{1, false, std::nullopt, true};
        if (row.has_entry)
            if (auto checks = context.update_checks->lock()) (**checks)["owner/name"].activity = before;
        const UpdateChecks checks = context.update_checks;
        run_job(std::move(context));

        auto held = checks->lock();
        ASSERT_TRUE(held.has_value());
        const auto entry = (*held)->find("owner/name");
        // The end may update an entry but must not create one.
        ASSERT_EQ(entry != (*held)->end(), row.has_entry);
        if (!row.has_entry) continue;
        ASSERT_TRUE(entry->second.activity.has_value());
        // With a local program set, the entry must stay as it was, although the body recorded a
        // run.
        if (row.local_exe) {
            EXPECT_EQ(*entry->second.activity, before);
        } else {
            EXPECT_TRUE(entry->second.activity->ran);
            EXPECT_TRUE(entry->second.activity->last_run.has_value());
            EXPECT_TRUE(entry->second.activity->new_install);
        }
    }
}

}  // namespace
}  // namespace kelvoranth::jobs
