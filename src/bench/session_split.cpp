// A kept session split into the run and the system a payload is built from.
#include <algorithm>

#include "bench/payload.h"

namespace kelvoranth::bench {
namespace {

std::string exit_text(records::ExitKind kind) {
    switch (kind) {
        case records::ExitKind::ok: return "ok";
        case records::ExitKind::crash: return "crash";
        case records::ExitKind::stopped: return "stopped";
        case records::ExitKind::killed: return "killed";
        case records::ExitKind::unknown: break;
    }
    return "unknown";
}

// Keeps none apart from zero: a count that was not recorded stays none, while a recorded 0 stays
// 0.
std::optional<std::uint64_t> widened(std::optional<std::uint32_t> count) {
    if (!count) return std::nullopt;
    return *count;
}

// A whole number becomes the same value as a double, so 16 gives 16.0, and none stays none.
std::optional<double> as_gb(std::optional<std::uint32_t> whole) {
    if (!whole) return std::nullopt;
    return static_cast<double>(*whole);
}

BenchFps fps_of(const records::FpsStats& stats) {
    BenchFps fps;
    fps.n = stats.n;
    fps.t0 = stats.t0;
    fps.t1 = stats.t1;
    fps.avg = stats.avg;
    fps.med = stats.med;
    fps.p5 = stats.p5;
    fps.p1 = stats.p1;
    fps.iv = stats.iv;
    // The smaller of the two sizes is copied: surplus source bands are dropped, and missing ones
    // leave the target's initial values, so neither array is overrun.
    std::copy_n(stats.bands.begin(), std::min(stats.bands.size(), fps.bands.size()), fps.bands.begin());
    return fps;
}

// The values are matched by position, so their order must follow the members of BenchTelemetry.
// The last seven share one type, and a swap among them would still compile.
BenchTelemetry telemetry_of(const records::Telemetry& tel) {
    return BenchTelemetry{tel.rv,
                          tel.ttff,
                          tel.shp,
                          widened(tel.pmade),
                          widened(tel.ploaded),
                          widened(tel.prej),
                          widened(tel.prefused),
                          widened(tel.mguard),
                          widened(tel.devrm),
                          widened(tel.dips)};
}

// Missing lists become empty and a missing sw becomes 0, while agi is passed on as it is.
BenchDiag diag_of(const records::Diag& diag) {
    return BenchDiag{diag.kp.value_or(std::vector<std::string>{}), diag.fix.value_or(std::vector<std::string>{}),
                     diag.agi, diag.sw.value_or(0)};
}

}  // namespace

// A session without b gives no pair at all, because the run needs its build id. Missing fps, tel
// or diag is no reason to refuse: those members of the run keep their initial state.
std::optional<std::pair<BenchRun, BenchSystem>> run_from_session(const records::SessionRecord& session) {
    if (!session.b) return std::nullopt;
    BenchRun run;
    run.build_id = *session.b;
    run.cfg = session.cfg;
    if (session.fps) run.fps = fps_of(*session.fps);
    run.len = session.len;
    run.exit = exit_text(session.exit);
    run.mem = session.mem;
    if (session.tel) run.tel = telemetry_of(*session.tel);
    if (session.diag) run.diag = diag_of(*session.diag);
    run.run = session.run;

    BenchSystem system;
    system.os = session.os;
    system.gvend = session.gvend;
    system.osb = session.osb;
    system.gpu = session.gpu;
    system.drv = session.drv;
    system.cpu = session.cpu;
    system.vram = as_gb(session.vram);
    system.ram = as_gb(session.ram);
    return std::pair{std::move(run), std::move(system)};
}

}  // namespace kelvoranth::bench
