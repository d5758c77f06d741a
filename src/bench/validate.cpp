// The payload's sixteen rules, in order; after the schema step every member
// the cross-field rules read has the kind the schema demands.
#include "bench/validate.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "json/json.h"

namespace kelvoranth::bench {
namespace {

// Allowance on both sides of the average's bounds, so a value right at the edge is not refused.
constexpr double slack = 0.050000001;
// Index 0 is the fastest band and index 5 the slowest. The floor of each band but the last is the
// ceiling of the next, so a change to one table needs the matching change in the other.
constexpr std::array<double, 6> band_floors{60, 30, 20, 10, 5, 0};
constexpr std::array<double, 6> band_ceilings{1000, 60, 30, 20, 10, 5};

// Accepts a null object, so a lookup inside an optional group such as mem or tel needs no check of
// its own.
const json::Value* member(const json::Value* object, std::string_view key) {
    return object != nullptr ? object->find(key) : nullptr;
}

// None for a missing member and for one that is not a number, such as null; the rules that test
// this result are then skipped.
std::optional<double> number_of(const json::Value* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->number_as_double();
}

// A member of `fps` as a number; 0 when `fps` or the member is none.
double fps_number(const json::Value* fps, std::string_view key) { return number_of(member(fps, key)).value_or(0.0); }

bool is_integer_one(const json::Value& v) {
    const std::uint64_t* whole = v.if_unsigned();
    return whole != nullptr && *whole == 1;
}

// The rules run in order and the first that fails is returned. `session_end` is the session length
// plus one second of leeway.
std::optional<PayloadIssue> fps_rules(const json::Value& fps, double session_end) {
    const double p1 = fps_number(&fps, "p1");
    const double p5 = fps_number(&fps, "p5");
    const double med = fps_number(&fps, "med");
    if (p1 > p5 || p5 > med) return PayloadIssue{"fps.p1 <= fps.p5 <= fps.med does not hold", "lows-order"};

    std::array<double, 6> bands{};
    double sum = 0.0;
    if (const json::Value* list = fps.find("bands"); list != nullptr && list->if_array()) {
        std::size_t i = 0;
        for (const json::Value& item : *list->if_array()) {
            if (!item.is_number()) continue;
            sum += item.number_as_double();
            // Only the first six numbers fill the array, while the sum takes in every number in
            // the list.
            if (i < bands.size()) bands[i++] = item.number_as_double();
        }
    }
    // Shares rounded to whole percents need not add up to exactly 100: 99 and 101 pass, 98 does
    // not.
    if (sum < 99.0 || sum > 101.0) return PayloadIssue{fmt::format("fps.bands sum to {}", sum), "bands-sum"};

    const auto [lo, hi] = avg_bounds_from_bands(bands);
    const double avg = fps_number(&fps, "avg");
    // Besides the band bounds, the average must reach 99 % of p1, less the slack: with p1 at 50,
    // anything below about 49.45 is refused.
    if (avg < lo - slack || avg > hi + slack || avg < 0.99 * p1 - slack)
        return PayloadIssue{"fps.avg is outside what the bands allow", "avg-bounds"};

    const double t0 = fps_number(&fps, "t0");
    const double t1 = fps_number(&fps, "t1");
    if (t0 > t1 || t1 > session_end) return PayloadIssue{"fps.t0 / fps.t1 do not fit the session", "reading-window"};

    // Allows twice the readings the window would hold at this interval, plus two. With t0 0, t1 10
    // and iv 1 that is 2 * 11 / 1 + 2 = 24. Without iv the rule is skipped.
    if (const std::optional<double> iv = number_of(fps.find("iv")))
        if (fps_number(&fps, "n") > 2.0 * (t1 - t0 + 1.0) / *iv + 2.0)
            return PayloadIssue{"fps.n is too high for the reading window", "reading-count"};
    return std::nullopt;
}

}  // namespace

// Gives a true extreme only when `order` runs by weight: lightest first for the lowest sum,
// heaviest first for the highest.
double extreme_average(const std::array<double, 6>& min_shares, const std::array<double, 6>& max_shares,
                       const std::array<double, 6>& weights, const std::array<std::size_t, 6>& order) {
    std::array<double, 6> shares = min_shares;
    double rest = 1.0;
    for (const double share : min_shares) rest -= share;
    for (const std::size_t k : order) {
        // The spare share is clamped at zero, because minimums that already add up to 1 or more
        // would otherwise take share away from a band.
        const double add = std::min(max_shares[k] - shares[k], rest < 0.0 ? 0.0 : rest);
        shares[k] += add;
        rest -= add;
    }
    double total = 0.0;
    for (std::size_t i = 0; i < shares.size(); ++i) total += shares[i] * weights[i];
    return total;
}

std::pair<double, double> avg_bounds_from_bands(const std::array<double, 6>& bands) {
    std::array<double, 6> least{};
    std::array<double, 6> most{};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // A band of 50 may stand for 0.49 to 0.51. The clamps keep 0 from going below 0.0 and 100
        // from going above 1.0.
        least[i] = std::max((bands[i] - 1.0) / 100.0, 0.0);
        most[i] = std::min((bands[i] + 1.0) / 100.0, 1.0);
    }
    // The low bound gives the spare share to the slow bands first, the high
    // bound to the fast ones.
    const double lo = extreme_average(least, most, band_floors, {5, 4, 3, 2, 1, 0});
    // With bands 100, 0, 0, 0, 0, 0 the minimums leave 0.01 spare. The low bound gives it to the
    // slowest band, 0.99 * 60 = 59.4; the high bound gives it to the fastest, 1.0 * 1000 = 1000.
    const double hi = extreme_average(least, most, band_ceilings, {0, 1, 2, 3, 4, 5});
    return {lo, hi};
}

std::optional<PayloadIssue> validate_payload(std::string_view text, const SchemaChecker& checker) {
    // Checked before parsing, so an oversized text costs no parse. Exactly 8192 bytes pass.
    if (text.size() > max_payload_bytes)
        return PayloadIssue{fmt::format("payload is larger than {} bytes", max_payload_bytes), "too-large"};
    const json::ReadResult<json::Value> parsed = json::parse_bytes(text);
    if (!parsed) return PayloadIssue{"payload is not valid JSON", "not-json"};
    const json::Value& payload = *parsed;
    if (payload.if_object() == nullptr) return PayloadIssue{"payload is not a JSON object", "not-object"};
    const json::Value* version = payload.find("v");
    if (version == nullptr) return PayloadIssue{"v is missing", "missing-field"};
    // The version is checked ahead of the schema, so a payload of another version is reported as
    // such and not as a list of schema differences.
    if (!is_integer_one(*version)) return PayloadIssue{"v must be 1", "version"};
    if (auto found = checker.check_schema(bench_schema(), payload, "")) return found;

    const std::optional<double> len = number_of(payload.find("len"));
    const double session_end = len ? *len + 1.0 : 1.0;
    const json::Value* fps = payload.find("fps");
    const bool has_fps = fps != nullptr && fps->if_object() != nullptr;
    if (has_fps)
        if (auto found = fps_rules(*fps, session_end)) return found;

    const json::Value* mem = payload.find("mem");
    // A missing total counts as 0, so a peak is then held to the margin alone. With ram 16,
    // mem.ram may reach 24.
    const double ram = number_of(payload.find("ram")).value_or(0.0);
    const double vram = number_of(payload.find("vram")).value_or(0.0);
    if (const auto peak = number_of(member(mem, "ram")); peak && *peak > ram + 8.0)
        return PayloadIssue{"mem.ram is above ram + 8 GB", "mem-ram"};
    if (const auto peak = number_of(member(mem, "vram")); peak && *peak > vram + 0.5)
        return PayloadIssue{"mem.vram is above vram + 0.5 GB", "mem-vram"};

    const json::Value* tel = payload.find("tel");
    // Without fps the only dips count that fits is 0; with fps it may not exceed the number of
    // readings n.
    if (const auto dips = number_of(member(tel, "dips"));
        dips && ((*dips > 0.0 && !has_fps) || (has_fps && *dips > fps_number(fps, "n"))))
        return PayloadIssue{"tel.dips does not fit the readings", "tel-counts"};
    if (const auto ttff = number_of(member(tel, "ttff")); ttff && *ttff > session_end)
        return PayloadIssue{"tel.ttff is after the end of the session", "tel-counts"};

    // A null run counts as not set. Once run is set, a missing os fails just as a different one
    // does.
    if (const json::Value* run = payload.find("run"); run != nullptr && !run->is_null()) {
        const std::string* os = payload.find("os") != nullptr ? payload.find("os")->if_string() : nullptr;
        if (os == nullptr || *os != "macos") return PayloadIssue{"run is set but os is not macos", "runner-os"};
    }
    return std::nullopt;
}

}  // namespace kelvoranth::bench
