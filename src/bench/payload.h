#pragma once
// bench/payload.h: the benchmark payload (bench-v1) of one kept play
// session: the session split into its run and its system, and the payload
// assembled from them with every text scrubbed and cut and every number
// brought inside the bounds the checker accepts. Any thread; pure.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "launcher/answers/answers.h"
#include "records/session.h"

namespace kelvoranth::bench {

// The payload's wire form is `answers::share_record_value` of this record.
using BenchPayload = answers::ShareRecord;

struct BenchFps {
    std::uint64_t n = 0;
    std::uint64_t t0 = 0;
    std::uint64_t t1 = 0;
    double avg = 0.0, med = 0.0, p5 = 0.0, p1 = 0.0;
    std::optional<double> iv;
    std::array<std::uint32_t, 6> bands{};  // missing ones 0
};

struct BenchTelemetry {
    std::optional<std::string> rv;
    std::optional<double> ttff, shp;
    std::optional<std::uint64_t> pmade, ploaded, prej, prefused, mguard, devrm, dips;
};

struct BenchDiag {
    std::vector<std::string> kp;
    std::vector<std::string> fix;
    std::optional<std::string> agi;
    std::uint32_t sw = 0;
};

struct BenchRun {
    std::string build_id;
    records::LaunchCfg cfg;
    std::optional<BenchFps> fps;
    std::uint64_t len = 0;
    std::string exit;  // "ok", "crash", "stopped", "killed" or "unknown"
    records::MemPeak mem;
    BenchTelemetry tel;
    BenchDiag diag;
    std::optional<std::string> run;
};

struct BenchSystem {
    std::string os;
    std::string gvend;
    std::optional<std::string> osb, gpu, drv, cpu;
    std::optional<double> vram;  // GB
    std::optional<double> ram;   // GB
};

// None exactly when the session recorded no build id.
[[nodiscard]] std::optional<std::pair<BenchRun, BenchSystem>> run_from_session(const records::SessionRecord& session);

// Never fails: what is out of range is clamped, replaced or made null.
[[nodiscard]] BenchPayload build_payload(const BenchRun& run, const BenchSystem& system, std::string project_ref,
                                         bool log, std::span<const std::string> private_values);

// Shares that sum to 99, 100 or 101 (or 0) stay; others are scaled to 100
// by largest remainder, the lower position first among equal remainders.
[[nodiscard]] std::array<std::uint32_t, 6> rebalance_bands(const std::array<std::uint32_t, 6>& bands);

}  // namespace kelvoranth::bench
