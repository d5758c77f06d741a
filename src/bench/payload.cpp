// The payload's member rules. Order matters where one member bounds another:
// the length L before the reading window and the first-frame time, the PC's
// totals before the memory peaks, med before p5 before p1, n before dips.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string_view>

#include "bench/payload.h"
#include "bench/text_clean.h"
#include "brand/brand.h"

namespace kelvoranth::bench {
namespace {

constexpr std::uint64_t max_len = 31'536'000;  // 365 days
constexpr std::uint64_t max_count = 10'000'000;
constexpr std::uint64_t max_device_removed = 1000;
constexpr std::uint32_t max_switches = 1000;
constexpr double max_fps = 1000.0;
constexpr double max_phase_seconds = 86'400.0;
constexpr double max_interval = 3600.0;

// Half away from zero, as std::round rounds.
double round_to(double value, double scale) { return std::round(value * scale) / scale; }
// One decimal: 2.25 becomes 22.5, rounds to 23 and gives 2.3.
double round1(double value) { return round_to(value, 10.0); }

// Compares exactly, letter case included: "Windows" is not "windows" and gets the caller's
// fallback.
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::find(words, text) != words.end();
}

// The finite check must precede the cast, since converting a NaN to an integer is undefined.
// Rounding comes before the bounds: with a low bound of 1, 0.3 rounds to 0 and is lifted to 1,
// while 15.9 gives 16.
std::uint32_t whole_gb(std::optional<double> gb, double low, double high, std::uint32_t missing) {
    if (!gb || !std::isfinite(*gb)) return missing;
    return static_cast<std::uint32_t>(std::clamp(std::round(*gb), low, high));
}

// The validator bounds a peak by the payload's total, so a peak beyond it is
// sent at the bound, also when the total is the stand-in for one not recorded.
std::optional<double> peak_within(std::optional<double> peak, double bound) {
    // A negative or non-finite peak is dropped, not moved to a bound. Rounding after the minimum
    // cannot pass the bound as long as callers give bounds with at most one decimal.
    if (!peak || !std::isfinite(*peak) || *peak < 0.0) return std::nullopt;
    return round1(std::min(*peak, bound));
}

// Any non-finite rate becomes 0, infinity included, rather than the upper limit; a NaN would
// otherwise pass through the clamp.
double frame_rate(double value) { return std::clamp(std::isfinite(value) ? round1(value) : 0.0, 0.0, max_fps); }

std::optional<double> reading_interval(std::optional<double> iv) {
    if (!iv || !std::isfinite(*iv) || *iv > max_interval) return std::nullopt;
    // Rounds down to hundredths, so 0.129 becomes 0.12. Anything below 0.01 ends at zero or less
    // and is dropped by the next test, which also catches negative input.
    const double rounded = std::floor(*iv * 100.0) / 100.0;
    if (!(rounded > 0.0)) return std::nullopt;
    return rounded;
}

std::optional<double> phase_seconds(std::optional<double> seconds, double limit) {
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0) return std::nullopt;
    const double rounded = round1(*seconds);
    // Tested after rounding, as rounding up can cross the limit: with a limit of 10, 10.04 is sent
    // as 10 but 10.06 becomes 10.1 and is dropped.
    if (rounded > limit) return std::nullopt;
    return rounded;
}

// An absent count stays absent, which keeps "not recorded" apart from zero.
std::optional<std::uint64_t> capped(std::optional<std::uint64_t> count, std::uint64_t limit) {
    if (!count) return std::nullopt;
    return std::min(*count, limit);
}

// Copies member by member into an empty record, so a setting added to `LaunchCfg` is not sent
// until it gets a line here.
records::LaunchCfg payload_cfg(const records::LaunchCfg& cfg, std::span<const std::string> private_values) {
    records::LaunchCfg out;
    out.rt = cfg.rt;
    out.up = upscaler_word(cfg.up, private_values);
    out.fg = cfg.fg;
    out.preset = clean_text(cfg.preset, private_values, 32);
    // Both bounds are whole hundredths, so rounding after the clamp stays inside them: 3.7 gives 2
    // and 0.667 gives 0.67.
    if (cfg.scale && std::isfinite(*cfg.scale)) out.scale = round_to(std::clamp(*cfg.scale, 0.25, 2.0), 100.0);
    out.ss = cfg.ss;
    out.msav = clean_text(cfg.msav, private_values, 16);
    return out;
}

answers::ShareFps payload_fps(const BenchFps& fps, std::uint64_t length) {
    const std::uint64_t end = length + 1;
    answers::ShareFps out;
    out.n = std::min(fps.n, max_count);
    // Both ends of the window get the same upper bounds, and `t1` is first raised to `t0`, so the
    // window never runs backwards. Example: length 600 with `t0` 650 and `t1` 640 gives 601 for
    // both.
    out.t0 = std::min({fps.t0, end, max_len});
    out.t1 = std::min({std::max(fps.t0, fps.t1), end, max_len});
    out.avg = frame_rate(fps.avg);
    out.med = frame_rate(fps.med);
    // Each value is capped by the one already written above it: `med` 60, `p5` 72 and `p1` 65 are
    // sent as 60, 60 and 60.
    out.p5 = std::min(frame_rate(fps.p5), out.med);
    out.p1 = std::min(frame_rate(fps.p1), out.p5);
    const std::array<std::uint32_t, 6> bands = rebalance_bands(fps.bands);
    out.bands.assign(bands.begin(), bands.end());
    out.iv = reading_interval(fps.iv);
    return out;
}

answers::ShareTelemetry payload_tel(const BenchTelemetry& tel, std::uint64_t length,
                                    const std::optional<answers::ShareFps>& fps,
                                    std::span<const std::string> private_values) {
    answers::ShareTelemetry out;
    out.rv = clean_text(tel.rv, private_values, 64);
    out.ttff = phase_seconds(tel.ttff, std::min(max_phase_seconds, static_cast<double>(length + 1)));
    out.shp = phase_seconds(tel.shp, max_phase_seconds);
    out.pmade = capped(tel.pmade, max_count);
    out.ploaded = capped(tel.ploaded, max_count);
    out.prej = capped(tel.prej, max_count);
    out.prefused = capped(tel.prefused, max_count);
    out.mguard = capped(tel.mguard, max_count);
    out.devrm = capped(tel.devrm, max_device_removed);
    // `fps` is the payload's block, so its `n` is already capped: 12 dips with an `n` of 10 are
    // sent as 10. Without that block nothing bounds the count, and only a recorded zero is kept.
    if (fps)
        out.dips = capped(tel.dips, fps->n);
    else if (tel.dips == std::uint64_t{0})
        out.dips = 0;
    return out;
}

}  // namespace

std::array<std::uint32_t, 6> rebalance_bands(const std::array<std::uint32_t, 6>& bands) {
    const std::uint64_t sum = std::accumulate(bands.begin(), bands.end(), std::uint64_t{0});
    // Sums from 99 to 101 pass as rounding differences. An all-zero set is returned as it is,
    // which also avoids the division by zero below.
    if (sum == 0 || sum == 99 || sum == 100 || sum == 101) return bands;
    std::array<double, 6> fraction{};
    std::array<std::uint32_t, 6> whole{};
    std::uint64_t whole_sum = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const double share = static_cast<double>(bands[i]) * 100.0 / static_cast<double>(sum);
        whole[i] = static_cast<std::uint32_t>(std::floor(share));
        fraction[i] = share - std::floor(share);
        whole_sum += whole[i];
    }
    std::array<std::size_t, 6> order{0, 1, 2, 3, 4, 5};
    // The points lost by rounding down go to the largest fractions, ties to the lower band.
    // Example: {1, 1, 1, 0, 0, 0} gives three shares of 33.33, which floor to 99 in total, so the
    // first band gets the missing point: {34, 33, 33, 0, 0, 0}.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return fraction[a] > fraction[b]; });
    // The comparison keeps the unsigned subtraction from wrapping should the whole parts ever
    // exceed 100.
    const std::uint64_t missing = whole_sum < 100 ? 100 - whole_sum : 0;
    for (std::size_t k = 0; k < missing && k < order.size(); ++k) ++whole[order[k]];
    return whole;
}

BenchPayload build_payload(const BenchRun& run, const BenchSystem& system, std::string project_ref, bool log,
                           std::span<const std::string> private_values) {
    const std::uint64_t length = std::min(run.len, max_len);
    BenchPayload out;
    out.v = 1;
    out.lv = cut_text(brand::product_version, 32);
    out.p = std::move(project_ref);
    out.b = run.build_id;
    out.os = is_one_of(system.os, {"windows", "macos", "linux"}) ? system.os : "linux";
    out.osb = clean_text(system.osb, private_values, 32);
    // Left unset on other systems, and on macOS for a word outside this list.
    if (out.os == "macos" && run.run && is_one_of(*run.run, {"wine", "d3dmetal", "crossover"})) out.run = run.run;
    out.gpu = clean_text(system.gpu, private_values, 96).value_or("unknown");
    out.gvend = is_one_of(system.gvend, {"nvidia", "amd", "intel", "apple"}) ? system.gvend : "other";
    out.drv = clean_text(system.drv, private_values, 32);
    out.vram = whole_gb(system.vram, 0.0, 256.0, 0);
    out.ram = whole_gb(system.ram, 1.0, 4096.0, 1);
    out.cpu = clean_text(system.cpu, private_values, 96).value_or("unknown");
    out.cfg = payload_cfg(run.cfg, private_values);
    // A run without readings gets no `fps` block, which in turn decides how `payload_tel` treats
    // the dips.
    if (run.fps && run.fps->n > 0) out.fps = payload_fps(*run.fps, length);
    out.len = length;
    out.exit = is_one_of(run.exit, {"ok", "crash", "killed", "stopped"}) ? run.exit : "unknown";
    // Bounded by the total as sent, not as measured: with no recorded RAM the total is 1, so a
    // peak of 12.4 is sent as 9.
    out.mem.ram = peak_within(run.mem.ram, out.ram + 8.0);
    out.mem.vram = peak_within(run.mem.vram, out.vram + 0.5);
    out.mem.vlim = run.mem.vlim;
    out.tel = payload_tel(run.tel, length, out.fps, private_values);
    out.diag.kp = clean_ids(run.diag.kp, private_values);
    out.diag.fix = clean_ids(run.diag.fix, private_values);
    out.diag.agi = clean_text(run.diag.agi, private_values, 32);
    out.diag.sw = std::min(run.diag.sw, max_switches);
    out.log = log;
    return out;
}

}  // namespace kelvoranth::bench
