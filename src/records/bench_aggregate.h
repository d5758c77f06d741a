#pragma once
// records/bench_aggregate.h: the community benchmark aggregate
// (`aggregate.json`): per project and build, the buckets of figures for one
// class of graphics cards under one set of launch settings, and the
// thresholds behind their levels. Read whole from the document's bytes; the
// buckets and the threshold also turn into value trees for the page. Any
// thread; plain values.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::bench {

// The launch settings that a bucket's sessions share; every field may be missing.
struct BucketCfg {
    std::optional<bool> rt;
    std::optional<std::string> up;
    std::optional<bool> fg;
    std::optional<std::string> run;
    std::optional<std::string> os;

    static json::ReadResult<BucketCfg> deserialize(json::Cursor& cursor);

    friend bool operator==(const BucketCfg&, const BucketCfg&) = default;
};

struct BucketFps {
    double med = 0.0;
    // The middle half of the frame rates: lower bound, upper bound.
    std::array<double, 2> iqr{};
    double p1 = 0.0;
    std::uint32_t n = 0;

    // `null` is none.
    static json::ReadResult<std::optional<BucketFps>> deserialize(json::Cursor& cursor);

    friend bool operator==(const BucketFps&, const BucketFps&) = default;
};

struct BucketMem {
    std::optional<double> ram_med;
    std::optional<double> ram_p90;
    std::optional<double> vram_med;
    std::optional<double> vram_p90;
    std::optional<double> vram_limit_share;

    static json::ReadResult<std::optional<BucketMem>> deserialize(json::Cursor& cursor);

    friend bool operator==(const BucketMem&, const BucketMem&) = default;
};

struct BucketTel {
    std::optional<double> ttff_med;
    std::optional<double> pcache_hit_med;
    std::optional<double> prefused_share;
    std::optional<double> devrm_per_hour;
    std::optional<double> dips_per_hour_med;

    static json::ReadResult<std::optional<BucketTel>> deserialize(json::Cursor& cursor);

    friend bool operator==(const BucketTel&, const BucketTel&) = default;
};

using KnownProblemFigures = std::map<std::string, double, std::less<>>;

// The figures of one build for one class of cards and one set of launch settings.
struct Bucket {
    BucketCfg cfg;
    std::string gpu;
    std::uint32_t n = 0;
    std::uint32_t pcs = 0;
    std::string level;
    std::optional<BucketFps> fps;
    std::optional<double> hours;
    std::optional<double> crashes_per_hour;
    std::optional<BucketMem> mem;
    std::optional<BucketTel> tel;
    std::optional<KnownProblemFigures> kp;

    static json::ReadResult<Bucket> deserialize(json::Cursor& cursor);

    // The bucket's part of a comparison row for the page: all eleven keys,
    // none and non-finite numbers as null, keys in byte order.
    [[nodiscard]] json::Value to_value() const;

    friend bool operator==(const Bucket&, const Bucket&) = default;
};

struct BuildData {
    std::vector<Bucket> buckets;

    friend bool operator==(const BuildData&, const BuildData&) = default;
};

// Keyed by build reference ("git:" + commit, "zip:" + archive digest).
using Builds = std::map<std::string, BuildData, std::less<>>;

struct ProjectData {
    Builds builds;

    // The value of `builds` at the cursor.
    static json::ReadResult<Builds> read_builds(json::Cursor& cursor);

    friend bool operator==(const ProjectData&, const ProjectData&) = default;
};

// Keyed by project reference (lower-case "owner/name", or "h:" + 16 hex digits).
using Projects = std::map<std::string, ProjectData, std::less<>>;

// How many players and PCs a bucket needs before its figures are published.
struct Threshold {
    std::uint32_t early = 0;
    std::uint32_t accounts = 0;
    std::uint32_t pcs = 0;

    static json::ReadResult<Threshold> deserialize(json::Cursor& cursor);

    // `early`, `accounts` and `pcs` as numbers.
    [[nodiscard]] json::Value to_value() const;

    friend bool operator==(const Threshold&, const Threshold&) = default;
};

// What an aggregate without `threshold` stands for.
inline constexpr Threshold default_threshold{2, 5, 3};

// The whole of `aggregate.json`.
struct Aggregate {
    std::uint32_t v = 0;
    std::optional<std::string> generated;
    Threshold threshold = default_threshold;
    std::map<std::string, std::string, std::less<>> tiers;
    Projects projects;

    static json::ReadResult<Aggregate> from_bytes(std::string_view bytes);
    // The value of `projects` at the cursor.
    static json::ReadResult<Projects> read_projects(json::Cursor& cursor);

    friend bool operator==(const Aggregate&, const Aggregate&) = default;
};

// Exactly two numbers; anything else wants "an array of length 2".
struct IqrCodec {
    using type = std::array<double, 2>;
    static std::string wanted() { return "an array of length 2"; }
    static json::Status read(json::Cursor& c, type& out);
    static json::Status read(const json::Value& v, json::TreeForm form, type& out);
    static void write(json::Writer& w, const type& pair);
    static json::Value to_value(const type& pair, json::ValueSink& sink);
};

constexpr auto describe_json(json::Type<BucketCfg>) {
    return json::record<BucketCfg>("BucketCfg", json::defaulted("rt", &BucketCfg::rt),
                                   json::defaulted("up", &BucketCfg::up), json::defaulted("fg", &BucketCfg::fg),
                                   json::defaulted("run", &BucketCfg::run), json::defaulted("os", &BucketCfg::os));
}

constexpr auto describe_json(json::Type<BucketFps>) {
    return json::record<BucketFps>("BucketFps", json::required("med", &BucketFps::med),
                                   json::required("iqr", &BucketFps::iqr), json::required("p1", &BucketFps::p1),
                                   json::defaulted("n", &BucketFps::n));
}

constexpr auto describe_json(json::Type<BucketMem>) {
    return json::record<BucketMem>(
        "BucketMem", json::defaulted("ram_med", &BucketMem::ram_med), json::defaulted("ram_p90", &BucketMem::ram_p90),
        json::defaulted("vram_med", &BucketMem::vram_med), json::defaulted("vram_p90", &BucketMem::vram_p90),
        json::defaulted("vram_limit_share", &BucketMem::vram_limit_share));
}

constexpr auto describe_json(json::Type<BucketTel>) {
    return json::record<BucketTel>("BucketTel", json::defaulted("ttff_med", &BucketTel::ttff_med),
                                   json::defaulted("pcache_hit_med", &BucketTel::pcache_hit_med),
                                   json::defaulted("prefused_share", &BucketTel::prefused_share),
                                   json::defaulted("devrm_per_hour", &BucketTel::devrm_per_hour),
                                   json::defaulted("dips_per_hour_med", &BucketTel::dips_per_hour_med));
}

constexpr auto describe_json(json::Type<Bucket>) {
    return json::record<Bucket>(
        "Bucket", json::defaulted("cfg", &Bucket::cfg), json::defaulted("gpu", &Bucket::gpu),
        json::defaulted("n", &Bucket::n), json::defaulted("pcs", &Bucket::pcs),
        json::defaulted("level", &Bucket::level), json::defaulted("fps", &Bucket::fps),
        json::defaulted("hours", &Bucket::hours), json::defaulted("crashes_per_hour", &Bucket::crashes_per_hour),
        json::defaulted("mem", &Bucket::mem), json::defaulted("tel", &Bucket::tel), json::defaulted("kp", &Bucket::kp));
}

constexpr auto describe_json(json::Type<BuildData>) {
    return json::record<BuildData>("BuildData", json::defaulted("buckets", &BuildData::buckets));
}

constexpr auto describe_json(json::Type<ProjectData>) {
    return json::record<ProjectData>("ProjectData", json::defaulted("builds", &ProjectData::builds));
}

constexpr auto describe_json(json::Type<Threshold>) {
    return json::record<Threshold>("Threshold", json::required("early", &Threshold::early),
                                   json::required("accounts", &Threshold::accounts),
                                   json::required("pcs", &Threshold::pcs));
}

constexpr auto describe_json(json::Type<Aggregate>) {
    return json::record<Aggregate>(
        "Aggregate", json::defaulted("v", &Aggregate::v), json::defaulted("generated", &Aggregate::generated),
        json::defaulted("threshold", &Aggregate::threshold), json::defaulted("tiers", &Aggregate::tiers),
        json::defaulted("projects", &Aggregate::projects));
}

}  // namespace kelvoranth::bench

namespace kelvoranth::json {
// A pair of numbers held as an array reads as a JSON array of exactly two.
template <>
struct DefaultCodec<std::array<double, 2>> {
    using type = bench::IqrCodec;
};
}  // namespace kelvoranth::json
