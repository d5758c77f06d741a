// The end of a play session: the record stored in the project's statistics
// (how it ended, its starts, length, PC and memory), the telemetry and its log
// line, the launch settings read back from the last command, and the small
// text rules they use.
#include "play/session_end.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "platform/pc_facts.h"
#include "platform/pc_tree.h"
#include "play/manual_clock.h"
#include "play/play_stats_session.h"
#include "play/session_start.h"
#include "records/pc_profile.h"
#include "support/row_name.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::play {
namespace {

using namespace std::chrono_literals;

// Takes play sessions from start to end on a manual clock and checks what remains of them. The
// usual path is start(), which gives the job the statistics store and opens the session, then
// exit_with(), then changes to the held session, and last finish_play_session(), whose record
// kept() reads back from the store. Job and store are shared with the code under test and are
// reached through their locks. The tables further down call launch_config and the text helpers
// directly and need neither job nor clock.
constexpr std::uint64_t gib = std::uint64_t{1} << 30;

class FinishPlaySession : public ::testing::Test {
protected:
    ManualClock clock;
    // Built from clock, so it has to be declared after it; members are destroyed in reverse order,
    // and the override goes before the clock it was given.
    platform::ClockOverride use{clock};
    play_stats::PlayStatsStore store;
    jobs::SharedJob job = jobs::make_job();
    // Only the project key is set. A test that needs a PC or a preset assigns it before it calls
    // finish_play_session().
    SessionEndRequest request = [] {
        SessionEndRequest r;
        r.project_key = "owner/game";
        return r;
    }();

    // The store is handed over anew at each call because opening a session takes it out of the
    // job. That lets one test run several whole sessions in a loop. A restart within a session
    // calls open_play_session() directly instead.
    void start(std::optional<telemetry::TelemetryScan> telemetry = std::nullopt) {
        (*job->lock())->play_stats = store;
        open_play_session(job, "owner/game", {100, nullptr}, std::move(telemetry));
    }
    // The runner's part at a process exit.
    void exit_with(std::optional<std::int32_t> code) {
        // The session ends at the clock's current time, so a test moves the clock before it calls
        // this. The exit code is set under the same lock.
        auto held = *job->lock();
        held->session->end_session();
        held->session->exit_code = code;
    }
    // Returns a copy, so the records can be read after the lock is released. at() throws for a
    // project without an entry, so this suits only tests that opened a session.
    [[nodiscard]] std::deque<records::SessionRecord> kept() const { return (*store.lock())->at("owner/game").sessions; }
    [[nodiscard]] std::vector<std::string> log() const { return (*job->lock())->log.copy_from(); }
};

TEST_F(FinishPlaySession, AGameThatNeverStartedLeavesNoTrace) {
    (*job->lock())->play_stats = store;
    // The job has the store but no session was opened. Finishing must not even create an empty
    // entry for the project.
    finish_play_session(job, request);
    EXPECT_TRUE((*store.lock())->empty());
    EXPECT_TRUE(log().empty());
}

TEST_F(FinishPlaySession, StoresOneRecordWithItsStartsLengthAndPc) {
    start();
    // The first part lasts 90 s and ends with code 1, the second lasts 45.9 s and ends with code
    // 0. Together they make 135.9 s, stored as 135, and the record takes its exit kind and code
    // from the last part.
    clock.now += 90s;
    exit_with(1);
    // Goes past start(), so the open session carries on and counts a second start instead of
    // making a second record.
    open_play_session(job, "owner/game", {101, nullptr});
    clock.now += 45'900ms;  // the final end folds in the running part
    {
        auto held = *job->lock();
        held->session->exit_code = 0;
        held->session->peak_ram = 3 * gib + gib / 4;  // 3.25 GiB rounds away from zero
    }
    records::PcProfile pc;
    // The record is expected to describe the second card, the one with more memory: its 11.6 is
    // stored as 12, and its driver is the entry with the same name, not the first in the list.
    pc.gpus = {{"Intel(R) UHD Graphics 770", records::GpuVendorKind::Intel, 1.0},
               {"NVIDIA GeForce RTX 4070", records::GpuVendorKind::NVIDIA, 11.6}};
    pc.drivers = {{"Intel(R) UHD Graphics 770", "31.0"}, {"NVIDIA GeForce RTX 4070", "560.94"}};
    pc.ram_gb = 31.5;
    pc.cpu = "   ";
    pc.os_build = 22631;
    request.pc = pc;
    request.preset = "Quastel-3070";
    finish_play_session(job, request);

    const auto sessions = kept();
    ASSERT_EQ(sessions.size(), 1U);
    const records::SessionRecord& record = sessions.back();
    EXPECT_EQ(record.exit, records::ExitKind::ok);
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.starts, 2U);
    // The time of the first start; the restart 90 s later does not move it.
    EXPECT_EQ(record.at, 1'700'000'000U);
    EXPECT_EQ(record.len, 135U);  // whole seconds, rounded down
    EXPECT_EQ(record.os, "linux");
    EXPECT_EQ(record.gpu, "NVIDIA GeForce RTX 4070");
    EXPECT_EQ(record.gvend, "nvidia");
    EXPECT_EQ(record.vram, 12U);
    EXPECT_EQ(record.drv, "560.94");
    EXPECT_EQ(record.ram, 32U);
    EXPECT_FALSE(record.cpu);  // only white space
    EXPECT_EQ(record.osb, "22631");
    EXPECT_EQ(record.cfg.preset, "Quastel-3070");
    EXPECT_EQ(record.mem.ram, 3.3);
    // No peak was set for video memory, and the record leaves the field empty rather than writing
    // zero.
    EXPECT_FALSE(record.mem.vram);
    EXPECT_FALSE(record.tel);
    EXPECT_FALSE(record.diag);
    EXPECT_FALSE(record.fps);
    // Without run telemetry no line is written.
    EXPECT_TRUE(log().empty());
    // Finishing takes the session out of the job, which is why the repeated call below adds
    // nothing.
    EXPECT_FALSE((*job->lock())->session);

    // A second call finds no session.
    finish_play_session(job, request);
    EXPECT_EQ(kept().size(), 1U);
}

// Readings stamped past the session's end do not stretch the frame-rate
// window beyond it.
TEST_F(FinishPlaySession, TheFrameRateWindowEndsWithTheSession) {
    // t0 and t1 are the expected window in seconds. In the second row both readings lie past the
    // 100 s session, so the end falls back to the start at 130 and not to 100, which would put it
    // before the start. In the third row the reading at 300 is cut to the length of 150.
    struct Row {
        std::chrono::seconds len;
        double first, last;
        std::uint64_t t0, t1;
    };
    // Readings of the first two minutes count only when no later ones exist.
    for (const Row row : {Row{100s, 50, 90, 50, 90}, Row{100s, 130, 200, 130, 130}, Row{150s, 130, 300, 130, 150}}) {
        SCOPED_TRACE(row.last);
        start();
        clock.now += row.len;
        exit_with(0);
        (*store.lock())->at("owner/game").readings = {{row.first, 60.0}, {row.last, 60.0}};
        // The readings were written straight into the project's entry, which exists only once
        // start() has opened the session.
        finish_play_session(job, request);
        // The store keeps the sessions of the earlier rows too, and the newest stands at the back.
        const records::SessionRecord record = kept().back();
        EXPECT_EQ(record.len, static_cast<std::uint64_t>(row.len.count()));
        ASSERT_TRUE(record.fps);
        EXPECT_EQ(record.fps->t0, row.t0);
        EXPECT_EQ(record.fps->t1, row.t1);
    }
}

struct ExitRow {
    std::string name;
    std::optional<std::int32_t> code;
    bool stop_requested = false;
    bool ended_by_launcher = false;
    bool through_runner = false;
    records::ExitKind expected = records::ExitKind::unknown;
};

class SessionExit : public FinishPlaySession, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(SessionExit, HowTheRunEndedIsRecorded) {
    const ExitRow& row = GetParam();
    start();
    exit_with(row.code);
    {
        // These marks are set after the exit but before finishing, because the exit kind is judged
        // only when the record is made.
        auto held = *job->lock();
        held->stop_requested = row.stop_requested;
        held->through_runner = row.through_runner;
        held->session->ended_by_launcher = row.ended_by_launcher;
    }
    finish_play_session(job, request);
    ASSERT_EQ(kept().size(), 1U);
    EXPECT_EQ(kept().back().exit, row.expected);
    // The code is stored as it came, whatever the kind: a stopped run keeps its 1, and a run
    // through a runner keeps its 0 although its kind is unknown.
    EXPECT_EQ(kept().back().code, row.code);
}

// The rows fix the order of the checks. A requested stop wins over an end by the launcher, and
// both win over the exit code, so code 0 with ended_by_launcher is killed. A code counts as ok or
// crash only when none of the marks is set.
INSTANTIATE_TEST_SUITE_P(
    Rows, SessionExit,
    ::testing::Values(ExitRow{"ok", 0, false, false, false, records::ExitKind::ok},
                      ExitRow{"crash", 3, false, false, false, records::ExitKind::crash},
                      ExitRow{"stopped_despite_an_error_code", 1, true, false, false, records::ExitKind::stopped},
                      ExitRow{"stopped_wins_over_killed", 1, true, true, false, records::ExitKind::stopped},
                      ExitRow{"killed", 0, false, true, false, records::ExitKind::killed},
                      ExitRow{"through_a_runner", 0, false, false, true, records::ExitKind::unknown},
                      ExitRow{"no_exit_code", std::nullopt, false, false, false, records::ExitKind::unknown}),
    kv_test::RowName{});

TEST_F(FinishPlaySession, TelemetryBecomesTheRecordsPartsAndOneLogLine) {
    telemetry::TelemetryScan run = telemetry::fresh_scan("game", "", "nvidia", std::nullopt, nullptr);
    run.first_reading_s = 12.25;  // used when no first frame was seen
    run.shader_prep_s = 3.04;
    // The launches fill different counters, which shows that both are read: the 40 pipelines made
    // come from the first, the 7 loaded and the lost device from the second.
    run.launches.resize(2);
    run.launches[0].pipelines_made = 40;
    // The two counts are not added up: 2 and 5 give 5 refusals, the larger one.
    run.launches[0].refused_oom_lines = 2;
    run.launches[0].refused_oom_reported = 5;
    // Here too the larger count stands: 4 and 1 give 4, not 5.
    run.launches[0].memory_guard_warnings = 4;
    run.launches[0].memory_guard_peak = 1;
    run.launches[1].pipelines_loaded = 7;
    run.launches[1].device_lost = true;
    run.gpu_output_seen = true;
    run.cache_rejections = 1;
    run.applied_fixes = {"cache", "graphics-memory"};
    run.agility_fallback = "1.614.1";
    run.switch_count = 6;
    start(run);
    exit_with(0);
    finish_play_session(job, request);

    const records::SessionRecord record = kept().back();
    ASSERT_TRUE(record.tel && record.diag);
    // 12.25 is exact in binary, so this shows that a half rounds away from zero; rounding to even
    // would give 12.2.
    EXPECT_EQ(record.tel->ttff, 12.3);
    EXPECT_EQ(record.tel->pmade, 40U);
    EXPECT_EQ(record.tel->ploaded, 7U);
    EXPECT_EQ(record.tel->prefused, 5U);
    EXPECT_EQ(record.tel->mguard, 4U);
    EXPECT_EQ(record.tel->devrm, 1U);
    EXPECT_EQ(record.diag->agi, "1.614.1");
    EXPECT_EQ(record.diag->sw, 6U);
    ASSERT_EQ(log().size(), 1U);
    EXPECT_EQ(log().back(),
              "Build telemetry (parser 1): first frame 12.3 s, shader preparation 3.0 s, pipelines made 40 loaded 7, "
              "library rejected 1, refused for memory 5, memory guard 4, device lost 1, dips -; known problems none; "
              "fixes cache, graphics-memory; Agility 1.614.1; switches 6");
}

TEST_F(FinishPlaySession, AFreshTelemetryWritesDashesAndNones) {
    // Nothing was read in this run, so times and counters appear as dashes, meaning unknown rather
    // than zero. The switch count is a plain number and shows 0, and the two lists say none.
    start(telemetry::fresh_scan("game", "", std::nullopt, std::nullopt, nullptr));
    exit_with(0);
    finish_play_session(job, request);
    ASSERT_EQ(log().size(), 1U);
    EXPECT_EQ(log().back(),
              "Build telemetry (parser 1): first frame - s, shader preparation - s, pipelines made - loaded -, "
              "library rejected -, refused for memory -, memory guard -, device lost -, dips -; known problems none; "
              "fixes none; Agility -; switches 0");
}

// peak is in bytes and card_gb is the card's size. vlim is the expected mark and stays empty when
// either of the two is missing, so unknown is kept apart from false.
struct VramRow {
    std::string name;
    std::optional<std::uint64_t> peak;
    std::optional<double> card_gb;
    std::optional<bool> vlim;
};

class VideoMemoryLimit : public FinishPlaySession, public ::testing::WithParamInterface<VramRow> {};

TEST_P(VideoMemoryLimit, NearTheCardsMemoryMarksTheLimit) {
    start();
    exit_with(0);
    (*job->lock())->session->peak_vram = GetParam().peak;
    records::PcProfile pc;
    pc.gpus = {{"card", records::GpuVendorKind::AMD, GetParam().card_gb}};
    request.pc = pc;
    finish_play_session(job, request);
    EXPECT_EQ(kept().back().mem.vlim, GetParam().vlim);
}

// For a card of 8 the limit lies at 95 %, which is 7.6. The integer division leaves the first peak
// a fraction of a byte below 7.6 GiB, so it reaches the limit only once rounded to one decimal;
// 7.5 stays below.
INSTANTIATE_TEST_SUITE_P(Rows, VideoMemoryLimit,
                         ::testing::Values(VramRow{"rounds_to_7_6_of_8", 7 * gib + gib * 6 / 10, 8.0, true},
                                           VramRow{"rounds_to_7_5_of_8", 7 * gib + gib / 2, 8.0, false},
                                           VramRow{"card_size_unknown", 7 * gib, std::nullopt, std::nullopt},
                                           VramRow{"no_peak", std::nullopt, 8.0, std::nullopt}),
                         kv_test::RowName{});

// The PC as the probe reads it from a tree of cards: the xe and i915 cards'
// own memory reaches the record, and the limit is judged against it.
TEST_F(FinishPlaySession, TheRecordCarriesTheMemoryOfTheProbedCard) {
    const platform::fixtures::PcTree tree;
    tree.load(platform::fixtures::pc_facts_fixture("video_memory_cards.tree"));
    // Runs both halves, the probe that writes the facts as text and the reader that parses them,
    // so a change to the text on one side alone shows up here.
    request.pc = records::read_pc_probe_text(platform::probe_pc_facts(tree.root()));
    start();
    exit_with(0);
    (*job->lock())->session->peak_vram = 15 * gib + gib / 2;
    finish_play_session(job, request);

    const records::SessionRecord record = kept().back();
    EXPECT_EQ(record.gpu, "Intel Corporation DG2 [Arc A770]");
    EXPECT_EQ(record.gvend, "intel");
    EXPECT_EQ(record.vram, 16U);
    EXPECT_EQ(record.mem.vram, 15.5);
    EXPECT_EQ(record.mem.vlim, true);  // 15.5 of 16 is past 95 %
}

TEST_F(FinishPlaySession, TheTwentyFirstSessionDropsTheOldest) {
    // The exit code serves as a serial number: of the codes 0 to 20 the first is dropped, which
    // leaves 1 to 20 in order.
    for (int i = 0; i < 21; ++i) {
        start();
        exit_with(i);
        finish_play_session(job, request);
    }
    const auto sessions = kept();
    ASSERT_EQ(sessions.size(), 20U);
    EXPECT_EQ(sessions.front().code, 1);
    EXPECT_EQ(sessions.back().code, 20);
}

struct ConfigRow {
    std::string name;
    SwitchPairs env;
    std::vector<std::string> args;
    std::optional<std::string> menu;
    bool mac_runner = false;
    std::optional<std::string> up;
    // Empty and false are different results here. When the arguments begin with play, a missing
    // frame generation option leaves fg empty while a missing console gives ss false. With no
    // arguments and no environment it is the other way round: fg is false and ss is empty.
    std::optional<bool> fg;
    std::optional<bool> ss;
};

class LaunchConfig : public ::testing::TestWithParam<ConfigRow> {};

TEST_P(LaunchConfig, ReadsTheUpscalerFrameGenerationAndConsole) {
    const ConfigRow& row = GetParam();
    // The memory mode and the last argument are the same for all rows, since the three fields
    // checked below are not about them.
    const records::LaunchCfg cfg =
        launch_config(row.env, row.args, row.menu, row.mac_runner, records::MemorySaver::Normal, std::nullopt);
    EXPECT_EQ(cfg.up, row.up);
    EXPECT_EQ(cfg.fg, row.fg);
    EXPECT_EQ(cfg.ss, row.ss);
}

const SwitchPairs fsr_dll = {{"QUASTEL_FSR_DLL", "/x/fsr.dll"}};

// Where a menu text and a "--set" name the same switch, the "--set" wins: the menu's dlaa followed
// by performance gives dlss-p, while the menu's console choice stays. For frame generation the
// menu value "+2" turns it on, and 7 or a text that is no number turns it off. A factor of 0 also
// overrules a bare "--framegen".
INSTANTIATE_TEST_SUITE_P(
    Rows, LaunchConfig,
    ::testing::Values(
        ConfigRow{"dlss_quality_any_case", {}, {"play", "--dlss", "QuAlItY"}, std::nullopt, false, "dlss-q", {}, false},
        ConfigRow{"dlss_on_a_mac_runner", {}, {"play", "--dlss=quality"}, std::nullopt, true, "metalfx", {}, false},
        ConfigRow{"dlss_off_with_fsr", fsr_dll, {"play", "--dlss", "off"}, std::nullopt, false, "fsr", {}, false},
        ConfigRow{"dlss_without_value", {}, {"play", "--dlss"}, std::nullopt, false, "dlss", {}, false},
        // "--console" takes no value here, then "--series-s" is its own option.
        ConfigRow{"console_then_series_s", {}, {"play", "--console", "--series-s"}, std::nullopt, false, {}, {}, true},
        ConfigRow{"framegen_off", {}, {"play", "--framegen", "0"}, std::nullopt, false, {}, false, false},
        ConfigRow{"framegen_bare", {}, {"play", "--framegen"}, std::nullopt, false, {}, true, false},
        // The menu turns DLSS off and clears the mode; a "--set" turns it on
        // again without a mode.
        ConfigRow{"menu_off_then_set_on",
                  {},
                  {"play", "--dlss", "balanced", "--set", "QUASTEL_DLSS = 1"},
                  "QUASTEL_MENU_DLSS=off\n",
                  false,
                  "dlss",
                  {},
                  false},
        ConfigRow{"menu_switch_lines_then_set",
                  {},
                  {"play", "--set", "QUASTEL_DLSS_MODE=performance"},
                  "QUASTEL_DLSS=1\r\nQUASTEL_DLSS_MODE=dlaa\r\nQUASTEL_MENU_CONSOLE=series-s\r\n",
                  false,
                  "dlss-p",
                  {},
                  true},
        ConfigRow{"menu_framegen_plus_two", {}, {"play"}, "QUASTEL_MENU_FRAMEGEN=+2", false, {}, true, false},
        ConfigRow{"menu_framegen_seven", {}, {"play"}, "QUASTEL_MENU_FRAMEGEN=7", false, {}, false, false},
        ConfigRow{"menu_framegen_not_a_number", {}, {"play"}, "QUASTEL_MENU_FRAMEGEN=x", false, {}, false, false},
        ConfigRow{"framegen_x_zero",
                  {},
                  {"play", "--framegen", "--set", "QUASTEL_FRAMEGEN_X=0"},
                  std::nullopt,
                  false,
                  {},
                  false,
                  false},
        // A menu text means the runtime form: the environment's switches are
        // not consulted, only its FSR library.
        ConfigRow{"menu_ignores_environment_switches",
                  {{"QUASTEL_DLSS", "1"}, {"QUASTEL_FRAMEGEN", "1"}, {"QUASTEL_FSR_DLL", ""}},
                  {"--execute"},
                  "",
                  false,
                  "fsr",
                  {},
                  false},
        ConfigRow{"environment_dlss_mode_trimmed",
                  {{"QUASTEL_DLSS", "yes"}, {"QUASTEL_DLSS_MODE", " ultra-performance "}, {"QUASTEL_FRAMEGEN", "off"}},
                  {"--console", "series-s"},
                  std::nullopt,
                  false,
                  "dlss-up",
                  false,
                  true},
        ConfigRow{"environment_dlss_off_is_fsr",
                  {{"QUASTEL_DLSS", "false"}, {"QUASTEL_FSR_DLL", "f"}, {"QUASTEL_FRAMEGEN", "on"}},
                  {"--console=xbox"},
                  std::nullopt,
                  false,
                  "fsr",
                  true,
                  false},
        ConfigRow{"environment_nothing", {}, {}, std::nullopt, false, {}, false, {}}),
    kv_test::RowName{});

TEST(LaunchConfigFields, RayTracingScaleAndMemoryMode) {
    // Only a finite scale above zero is read, with white space around it ignored: " 0.75 " gives
    // 0.75, while 0, -1, inf and words give none. Every row must name a scale, as the failure
    // message dereferences it.
    struct Row {
        std::optional<std::string> bvh;
        std::optional<std::string> scale;
        bool rt;
        std::optional<double> read_scale;
    };
    for (const Row& row :
         {Row{"off", " 0.75 ", false, 0.75}, Row{"1", "0", true, std::nullopt}, Row{"on", "-1", true, std::nullopt},
          Row{std::nullopt, "wide", false, std::nullopt}, Row{" ", "inf", false, std::nullopt}}) {
        SwitchPairs env;
        // A row without a value leaves the switch out of the environment altogether.
        if (row.bvh) env.emplace_back("QUASTEL_BVH_BUILDER", *row.bvh);
        if (row.scale) env.emplace_back("QUASTEL_RENDER_SCALE", *row.scale);
        const records::LaunchCfg cfg =
            launch_config(env, {}, std::nullopt, false, records::MemorySaver::VeryLight, std::nullopt);
        EXPECT_EQ(cfg.rt, row.rt) << row.bvh.value_or("(none)");
        EXPECT_EQ(cfg.scale, row.read_scale) << *row.scale;
        EXPECT_EQ(cfg.msav, "very-light");
    }
}

TEST(SessionTexts, DlssModeLabels) {
    // Letter case and underscores do not matter. A mode that is not known, such as auto, and a
    // missing one both fall back to the plain label, and dlaa is the one label without the prefix.
    const std::vector<std::pair<std::optional<std::string>, std::string>> rows = {{"DLAA", "dlaa"},
                                                                                  {"quality", "dlss-q"},
                                                                                  {"Balanced", "dlss-b"},
                                                                                  {"performance", "dlss-p"},
                                                                                  {"ULTRA_PERFORMANCE", "dlss-up"},
                                                                                  {"ultraperformance", "dlss-up"},
                                                                                  {"auto", "dlss"},
                                                                                  {"", "dlss"},
                                                                                  {std::nullopt, "dlss"}};
    for (const auto& [mode, label] : rows) EXPECT_EQ(dlss_mode_label(mode), label) << mode.value_or("(none)");
}

TEST(SessionTexts, SwitchLines) {
    // A line is split at its first equals sign, so "B=x=y" keeps "x=y" as its value. Both sides
    // are trimmed, carriage returns included. A line without the sign is dropped, but an empty
    // name or value is kept.
    EXPECT_EQ(parse_switch_lines("  A = 1 \r\nno pair\n\nB=x=y\r\n=empty name\nC="),
              (SwitchPairs{{"A", "1"}, {"B", "x=y"}, {"", "empty name"}, {"C", ""}}));
}

TEST(SessionTexts, KnownProblemListIsSortedDistinctAndShort) {
    std::vector<std::string> ids;
    // Makes 16 names from "log-p" down to "log-a", in reverse order so that the sorting is seen.
    // With room for 15, the last in order, "log-p", has to go.
    for (char c = 'p'; c > 'p' - 16; --c) ids.push_back(std::string("log-") + c);
    ids.push_back("log-p");
    // Sorted, this name would come right after "log-a". Had it been kept, the list of 15 would end
    // with "log-n", so the check for "log-o" also proves that it was left out.
    ids.push_back("log-" + std::string(61, 'a'));  // 65 characters
    const std::vector<std::string> list = known_problem_list(ids);
    ASSERT_EQ(list.size(), 15U);
    EXPECT_EQ(list.front(), "log-a");
    EXPECT_EQ(list.back(), "log-o");

    // Characters, not bytes: 64 two-byte letters still fit.
    std::string wide;
    for (int i = 0; i < 64; ++i) wide += "\xc3\xa9";
    EXPECT_EQ(known_problem_list({wide}), std::vector<std::string>{wide});
}

}  // namespace
}  // namespace kelvoranth::play
