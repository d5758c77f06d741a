// A play of a fake game through the real play job and runner: the game's
// lines on both streams feed the frame-rate readings and the telemetry
// scan, and the kept session record, the job's log and the saved
// settings.json show what a hand count of those lines gives.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "launcher/settings/settings.h"
#include "play/play_bench.h"
#include "telemetry/fps_stats.h"
#include "telemetry/store_records.h"

namespace kelvoranth::play::testing_support {
namespace {

class PlaySession : public PlayTest {};

constexpr std::string_view esc = "\x1B";

// printf of one line on stdout, or on stderr.
std::string print_line(std::string_view line, bool to_stderr) {
    std::string quoted;
    for (const char c : line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return fmt::format("printf '%s\\n' '{}'{}\n", quoted, to_stderr ? " >&2" : "");
}

// 200 readings: 120 of 60, 50 of 45, 20 of 25, 8 of 15 and 2 of 4, mixed;
// every 10th coloured, every 7th on standard error.
std::string frame_rate_lines() {
    std::vector<double> values;
    values.insert(values.end(), 120, 60.0);
    values.insert(values.end(), 50, 45.0);
    values.insert(values.end(), 20, 25.0);
    values.insert(values.end(), 8, 15.0);
    values.insert(values.end(), 2, 4.0);
    std::string script;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[(i * 7) % values.size()];  // 7 and 200 share no factor: each value once
        std::string line = fmt::format("quastel_gpu::host::frame: {:.1f} fps, {:.1f} ms/frame", v, 1000.0 / v);
        if (i % 10 == 0) line = fmt::format("{}[32m{}{}[0m", esc, line, esc);
        script += print_line(line, i % 7 == 0);
    }
    return script;
}

// The runtime's other messages, on standard error in this order.
const std::vector<std::string> runtime_messages = {
    "quastel_gpu::host: first frame presented ms=4200",
    "quastel_gpu::host: host pipeline library saved made=40 loaded=900",
    "quastel_gpu::host: host pipeline library saved made=12",
    "quastel_gpu::host: pipeline library rejected (version mismatch)",
    "quastel_gpu::host: memory guard: a compile is put off so_far=3",
    "quastel_gpu::host: memory guard: a compile is put off so_far=2",
    "quastel_gpu::host: host pipeline failed 0x8007000E out of memory",
    "quastel_gpu::host: pipeline failures: host pipelines failed (7 0x8007000E; 2 0x80004005; 5 0x8007000e)",
    "quastel_gpu::device: DXGI_ERROR_DEVICE_REMOVED (0x887A0005)",
    "quastel_gpu::host: D3D12Core.dll is the D3D12 Agility SDK 1.614.1.",
};

TEST_F(PlaySession, FakeGameThroughTheRealRunner) {
    std::string game = frame_rate_lines();
    for (const std::string& message : runtime_messages) game += print_line(message, true);
    write_text(beside("game.sh"), game);

    const jobs::Job job = play();
    ASSERT_FALSE(job.failed) << log_text(job);

    const std::vector<records::SessionRecord> kept = play_stats::session_records(stats, "owner/game");
    ASSERT_EQ(kept.size(), 1U);
    const records::SessionRecord& session = kept.back();

    // Sorted: 2 × 4, 8 × 15, 20 × 25, 50 × 45, 120 × 60. The mean is
    // 10078 / 200; the middle two are 60; the 10th lowest is 15 and the 2nd
    // 4; 30 readings lie below half the median.
    ASSERT_TRUE(session.fps);
    records::FpsStats fps;
    fps.n = 200;
    fps.avg = 50.4;
    fps.med = 60;
    fps.p5 = 15;
    fps.p1 = 4;
    fps.bands = {60, 25, 10, 4, 0, 1};
    fps.t0 = session.fps->t0;  // times of a real run: left aside
    fps.t1 = session.fps->t1;
    fps.iv = session.fps->iv;
    EXPECT_EQ(*session.fps, fps);

    ASSERT_TRUE(session.tel);
    ASSERT_TRUE(session.tel->shp) << "the play passed its Agility SDK step";
    records::Telemetry tel;
    tel.ttff = 4.2;
    tel.shp = session.tel->shp;  // the preparation's real duration
    tel.pmade = 12;
    tel.ploaded = 900;
    tel.prej = 1;
    tel.prefused = 12;  // one refusal line, a list of 7 + 5
    tel.mguard = 3;     // two warnings, a peak of 3
    tel.devrm = 1;
    tel.dips = 30;
    EXPECT_EQ(*session.tel, tel);

    // Kept: the rejection (a cache problem), the first memory-guard line,
    // the first out-of-memory line and the device loss.
    records::Diag diag;
    diag.kp = std::vector<std::string>{"log-cache-rejected", "log-device-removed", "log-out-of-memory"};
    diag.fix = std::vector<std::string>{};
    diag.agi = "1.614.1";
    diag.sw = 3;  // the run command sets QUASTEL_GAME_DIR, QUASTEL_DATA_DIR and QUASTEL_CACHE_DIR
    EXPECT_EQ(session.diag, diag);
    EXPECT_EQ(session.exit, records::ExitKind::ok);
    EXPECT_EQ(session.starts, 1U);

    const play_stats::Record entry = (*stats.lock())->at("owner/game");
    const std::string summary = fmt::format(
        "Session playtime {} · 50.4 FPS average across 200 renderer readings\n"
        "Frame rate (whole session, shorter than 2 min, 200 readings): average 50.4, median 60.0, 5% low 15.0, "
        "1% low 4.0 · time in each band: 60+ 60%, 30-60 25%, 20-30 10%, 10-20 4%, under 5 (freezes) 1%",
        play_stats::format_duration(entry.session_ms));
    EXPECT_TRUE(log_has(job, summary)) << log_text(job);
    const std::string build_telemetry = fmt::format(
        "Build telemetry (parser 1): first frame 4.2 s, shader preparation {:.1f} s, pipelines made 12 loaded 900, "
        "library rejected 1, refused for memory 12, memory guard 3, device lost 1, dips 30; known problems "
        "log-cache-rejected, log-device-removed, log-out-of-memory; fixes none; Agility 1.614.1; switches 3",
        *session.tel->shp);
    EXPECT_TRUE(log_has(job, build_telemetry)) << log_text(job);

    // The settings file keeps the session.
    const fs::path folder = beside("settings");
    fs::create_directories(folder);
    settings::Saved saved;
    saved.play_stats = stats;
    std::string last_written;
    settings::save_settings_in(folder, saved, last_written);
    const std::string text = read_text(folder / "settings.json");
    EXPECT_NE(text.find("\"play_stats\""), std::string::npos);
    const settings::Saved reread = settings::load_settings_in(folder);
    EXPECT_EQ(play_stats::session_records(reread.play_stats, "owner/game"), kept);
}

}  // namespace
}  // namespace kelvoranth::play::testing_support
