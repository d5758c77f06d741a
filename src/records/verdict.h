#pragma once
// records/verdict.h: the test harness's verdict on one run (`harness::Verdict`
// with `VerdictResult`, `StopCause`, `MarkerHit` and `Frames`): read from a
// verdict file's text, and turned into a value tree (keys in byte order) for
// the file, the page and the command line. Any thread; plain values. The
// verdict files themselves are verdict_file.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::harness {

enum class VerdictResult : unsigned char { pass, fail, error };

// Why the harness stopped the program. When several hold at once, a fail
// marker goes before a pass marker, and a pass marker before the time limit.
enum class StopCause : unsigned char { timeout, pass_marker, fail_marker };

// One pass or fail marker found in the run's log.
struct MarkerHit {
    std::string kind;  // "pass" or "fail", read as any text
    std::string pattern;
    std::string line;
    double at_s = 0.0;

    static json::ReadResult<MarkerHit> deserialize(json::Cursor& cursor);

    friend bool operator==(const MarkerHit&, const MarkerHit&) = default;
};

// The most characters a stored log line keeps.
inline constexpr std::size_t max_line_characters = 300;

// A log line as a marker hit or crash entry keeps it: more than 300
// characters become the first 300 and U+2026.
[[nodiscard]] std::string cut_long_line(std::string_view line);

// The frame rates the run's log showed.
struct Frames {
    std::uint32_t readings = 0;
    std::optional<double> fps_min;
    std::optional<double> fps_avg;
    std::optional<double> fps_max;
    std::optional<double> first_frame_s;

    // `null` is none.
    static json::ReadResult<std::optional<Frames>> deserialize(json::Cursor& cursor);

    friend bool operator==(const Frames&, const Frames&) = default;
};

// What the harness concludes about one run of a build under one scenario.
// Every field has a default: an empty object is a verdict of result `error`.
struct Verdict {
    std::uint32_t version = 0;
    std::string repo;
    std::string scenario;
    VerdictResult result = VerdictResult::error;
    std::vector<std::string> reasons;
    std::uint64_t finished_at = 0;
    double duration_s = 0.0;
    std::uint64_t timeout_s = 0;
    std::uint64_t min_alive_s = 0;
    std::optional<StopCause> stopped_by;
    std::optional<std::int32_t> exit_code;
    std::optional<std::int32_t> signal;
    std::vector<MarkerHit> markers;
    std::optional<std::uint64_t> peak_ram_bytes;
    std::optional<std::uint64_t> peak_vram_bytes;
    std::optional<Frames> frames;
    std::optional<std::string> run_log;
    std::optional<std::string> run_script;
    std::vector<std::string> crashes;
    std::optional<std::string> commit;

    // Text form (a verdict file's text).
    static json::ReadResult<Verdict> deserialize(std::string_view text);
    // All 20 keys, none and non-finite numbers as null, keys in byte order.
    [[nodiscard]] json::Value to_value() const;

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// The verdict the harness writes now.
inline constexpr std::uint32_t verdict_version = 1;

json::ReadResult<VerdictResult> visit_verdict_result(json::Cursor& cursor);
// `null` is none.
json::ReadResult<std::optional<StopCause>> visit_stopped_by(json::Cursor& cursor);

constexpr auto describe_json(json::Type<VerdictResult>) {
    return json::unit_enum<VerdictResult>(
        "VerdictResult", {{"pass", VerdictResult::pass}, {"fail", VerdictResult::fail}, {"error", VerdictResult::error}});
}

constexpr auto describe_json(json::Type<StopCause>) {
    return json::unit_enum<StopCause>("StopCause", {{"timeout", StopCause::timeout},
                                                    {"pass_marker", StopCause::pass_marker},
                                                    {"fail_marker", StopCause::fail_marker}});
}

constexpr auto describe_json(json::Type<MarkerHit>) {
    return json::record<MarkerHit>("MarkerHit", json::required("kind", &MarkerHit::kind),
                                   json::required("pattern", &MarkerHit::pattern),
                                   json::required("line", &MarkerHit::line), json::required("at_s", &MarkerHit::at_s));
}

constexpr auto describe_json(json::Type<Frames>) {
    return json::record<Frames>("Frames", json::required("readings", &Frames::readings),
                                json::optional("fps_min", &Frames::fps_min),
                                json::optional("fps_avg", &Frames::fps_avg), json::optional("fps_max", &Frames::fps_max),
                                json::optional("first_frame_s", &Frames::first_frame_s));
}

constexpr auto describe_json(json::Type<Verdict>) {
    return json::record<Verdict>(
        "Verdict", json::defaulted("version", &Verdict::version), json::defaulted("repo", &Verdict::repo),
        json::defaulted("scenario", &Verdict::scenario), json::defaulted("result", &Verdict::result),
        json::defaulted("reasons", &Verdict::reasons), json::defaulted("finished_at", &Verdict::finished_at),
        json::defaulted("duration_s", &Verdict::duration_s), json::defaulted("timeout_s", &Verdict::timeout_s),
        json::defaulted("min_alive_s", &Verdict::min_alive_s), json::defaulted("stopped_by", &Verdict::stopped_by),
        json::defaulted("exit_code", &Verdict::exit_code), json::defaulted("signal", &Verdict::signal),
        json::defaulted("markers", &Verdict::markers), json::defaulted("peak_ram_bytes", &Verdict::peak_ram_bytes),
        json::defaulted("peak_vram_bytes", &Verdict::peak_vram_bytes), json::defaulted("frames", &Verdict::frames),
        json::defaulted("run_log", &Verdict::run_log), json::defaulted("run_script", &Verdict::run_script),
        json::defaulted("crashes", &Verdict::crashes), json::defaulted("commit", &Verdict::commit));
}

}  // namespace kelvoranth::harness
