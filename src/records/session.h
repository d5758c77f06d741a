/*
 * Holds the data of a finished play session and describes, next to each type, how it maps to JSON.
 * SessionRecord is the root and contains the other structs, apart from FpsAverage, which stands
 * alone. Each describe_json overload is picked by its tag parameter and ties key names to members,
 * so a member missing from that table is not part of the JSON form. Comparison is member by member
 * throughout.
 */
#pragma once
// records/session.h: the record of one finished play session (`SessionRecord`)
// with its parts (launch settings, frame-rate figures, exit kind, memory peaks,
// telemetry, diagnosis marks) and the running frame-rate average `FpsAverage`,
// with their JSON forms. Any thread; plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "records/finite.h"
#include "records/unit_name.h"

namespace kelvoranth::records {

// A new kind also needs its name in the table below, which pairs enumerators by hand.
enum class ExitKind : unsigned char { ok, crash, stopped, killed, unknown };

constexpr auto describe_json(json::Type<ExitKind>) {
    using enum ExitKind;
    // The JSON form goes by these names, not by the numeric values, so enumerators may be
    // reordered, but a changed string no longer matches records already stored.
    return json::unit_enum<ExitKind>(
        "ExitKind", {{"ok", ok}, {"crash", crash}, {"stopped", stopped}, {"killed", killed}, {"unknown", unknown}});
}

// Every setting is optional, which keeps "not recorded" apart from a value: an empty optional does
// not equal one that holds false or an empty string.
struct LaunchCfg {
    std::optional<bool> rt;
    std::optional<std::string> up;
    std::optional<bool> fg;
    std::optional<std::string> preset;
    // A plain double: if it ever held NaN, the record would not compare equal even to a copy of
    // itself.
    std::optional<double> scale;
    std::optional<bool> ss;
    std::optional<std::string> msav;
    friend bool operator==(const LaunchCfg&, const LaunchCfg&) = default;
};

constexpr auto describe_json(json::Type<LaunchCfg>) {
    using C = LaunchCfg;
    // The order counts as well as the names, since a record can also be read from an array, by
    // position. A field put in the middle would shift the ones after it.
    return json::record<C>("LaunchCfg", json::defaulted("rt", &C::rt), json::defaulted("up", &C::up),
                           json::defaulted("fg", &C::fg), json::defaulted("preset", &C::preset),
                           json::defaulted("scale", &C::scale), json::defaulted("ss", &C::ss),
                           json::defaulted("msav", &C::msav));
}

// A whole set of figures or none: SessionRecord keeps it in an optional, while the fields inside,
// apart from `iv`, are plain values.
struct FpsStats {
    std::uint32_t n = 0;
    std::uint64_t t0 = 0;
    std::uint64_t t1 = 0;
    Finite<double> avg;
    Finite<double> med;
    Finite<double> p5;
    Finite<double> p1;
    // The struct sets no length for this list, so code that reads it by index must check the size
    // first.
    std::vector<std::uint32_t> bands;
    std::optional<double> iv;
    friend bool operator==(const FpsStats&, const FpsStats&) = default;
};

// All nine are needed in the array form too, `iv` holding its place as null.
constexpr auto describe_json(json::Type<FpsStats>) {
    using F = FpsStats;
    // These keys are required, unlike those of the other session parts, so a half-filled object is
    // refused rather than completed with zeros.
    return json::record<F>("FpsStats", json::required("n", &F::n), json::required("t0", &F::t0),
                           json::required("t1", &F::t1), json::required("avg", &F::avg), json::required("med", &F::med),
                           json::required("p5", &F::p5), json::required("p1", &F::p1),
                           json::required("bands", &F::bands), json::optional("iv", &F::iv));
}

// Held directly in SessionRecord, not in an optional, so "nothing measured" shows as three empty
// members.
struct MemPeak {
    std::optional<double> ram;
    std::optional<double> vram;
    std::optional<bool> vlim;
    friend bool operator==(const MemPeak&, const MemPeak&) = default;
};

constexpr auto describe_json(json::Type<MemPeak>) {
    // With no required key, an empty object is a valid form and gives the same value as MemPeak{}.
    return json::record<MemPeak>("MemPeak", json::defaulted("ram", &MemPeak::ram),
                                 json::defaulted("vram", &MemPeak::vram), json::defaulted("vlim", &MemPeak::vlim));
}

// The counters are optional so that "not reported" stays distinct from a count of 0; code that
// adds them up has to decide what an empty one means.
struct Telemetry {
    std::optional<std::string> rv;
    std::optional<double> ttff;
    std::optional<double> shp;
    std::optional<std::uint32_t> pmade;
    std::optional<std::uint32_t> ploaded;
    std::optional<std::uint32_t> prej;
    std::optional<std::uint32_t> prefused;
    std::optional<std::uint32_t> mguard;
    std::optional<std::uint32_t> devrm;
    std::optional<std::uint32_t> dips;
    friend bool operator==(const Telemetry&, const Telemetry&) = default;
};

constexpr auto describe_json(json::Type<Telemetry>) {
    using T = Telemetry;
    // Keys repeat the member names exactly; renaming a member is harmless to stored data only
    // while its string here stays as it was.
    return json::record<T>("Telemetry", json::defaulted("rv", &T::rv), json::defaulted("ttff", &T::ttff),
                           json::defaulted("shp", &T::shp), json::defaulted("pmade", &T::pmade),
                           json::defaulted("ploaded", &T::ploaded), json::defaulted("prej", &T::prej),
                           json::defaulted("prefused", &T::prefused), json::defaulted("mguard", &T::mguard),
                           json::defaulted("devrm", &T::devrm), json::defaulted("dips", &T::dips));
}

// For the two lists, an absent list and an empty one are different values and compare unequal.
struct Diag {
    std::optional<std::vector<std::string>> kp;
    std::optional<std::vector<std::string>> fix;
    std::optional<std::string> agi;
    std::optional<std::uint32_t> sw;
    friend bool operator==(const Diag&, const Diag&) = default;
};

constexpr auto describe_json(json::Type<Diag>) {
    return json::record<Diag>("Diag", json::defaulted("kp", &Diag::kp), json::defaulted("fix", &Diag::fix),
                              json::defaulted("agi", &Diag::agi), json::defaulted("sw", &Diag::sw));
}

// `cfg` and `mem` are always there, if perhaps with empty members, while `fps`, `tel` and `diag`
// can be absent as a whole and must be tested before use.
struct SessionRecord {
    std::uint64_t at = 0;  // seconds since 1970 at the session's first start
    std::optional<std::string> b;
    std::string os;
    std::optional<std::string> osb;
    std::optional<std::string> run;
    std::optional<std::string> gpu;
    std::string gvend;
    std::optional<std::string> drv;
    // Whole numbers here and in `ram`, whereas the members of the same names in MemPeak are
    // fractions.
    std::optional<std::uint32_t> vram;
    std::optional<std::uint32_t> ram;
    std::optional<std::string> cpu;
    LaunchCfg cfg;
    std::optional<FpsStats> fps;
    std::uint64_t len = 0;  // seconds
    // Starts as unknown, so a record without this key does not pass for a session that ended well.
    ExitKind exit = ExitKind::unknown;
    // Optional because 0 is a real exit code and must not stand for "none".
    std::optional<std::int32_t> code;
    std::optional<std::int32_t> signal;
    std::uint32_t starts = 0;
    MemPeak mem;
    std::optional<Telemetry> tel;
    std::optional<Diag> diag;
    friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

constexpr auto describe_json(json::Type<SessionRecord>) {
    using S = SessionRecord;
    // No key is required at this level, so a record lacking newer keys can still be read. A
    // present `fps` must still meet the stricter rules of FpsStats.
    return json::record<S>(
        "SessionRecord", json::defaulted("at", &S::at), json::defaulted("b", &S::b), json::defaulted("os", &S::os),
        json::defaulted("osb", &S::osb), json::defaulted("run", &S::run), json::defaulted("gpu", &S::gpu),
        json::defaulted("gvend", &S::gvend), json::defaulted("drv", &S::drv), json::defaulted("vram", &S::vram),
        json::defaulted("ram", &S::ram), json::defaulted("cpu", &S::cpu), json::defaulted("cfg", &S::cfg),
        json::defaulted("fps", &S::fps), json::defaulted("len", &S::len),
        json::defaulted<UnitNameCodec<ExitKind>>("exit", &S::exit), json::defaulted("code", &S::code),
        json::defaulted("signal", &S::signal), json::defaulted("starts", &S::starts), json::defaulted("mem", &S::mem),
        json::defaulted("tel", &S::tel), json::defaulted("diag", &S::diag));
}

// A running mean of frame-rate readings.
struct FpsAverage {
    // The weight of `mean` when a reading is added: 4 samples at 50 and a new reading of 60 make 5
    // samples at 52.
    std::uint64_t samples = 0;
    Finite<double> mean;
    friend bool operator==(const FpsAverage&, const FpsAverage&) = default;
};

constexpr auto describe_json(json::Type<FpsAverage>) {
    // Both keys are required, because a mean without its sample count could not be carried on.
    return json::record<FpsAverage>("FpsAverage", json::required("samples", &FpsAverage::samples),
                                    json::required("mean", &FpsAverage::mean));
}

}  // namespace kelvoranth::records
