#pragma once
// bench/validate.h: the check a payload text passes before it may be
// shared: size, JSON syntax, version, the bench-v1 schema, then the
// cross-field rules a schema cannot say (lows order, bands sum, average
// within the bands, reading window and count, memory within the PC's
// totals, telemetry counts, runner only on macOS). The first failed rule is
// the answer. Any thread.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "bench/schema.h"

namespace kelvoranth::bench {

inline constexpr std::size_t max_payload_bytes = 8192;

// None when the payload is acceptable.
[[nodiscard]] std::optional<PayloadIssue> validate_payload(std::string_view text, const SchemaChecker& checker);

// The lowest and highest average the six whole-percent band shares allow
// (each share may stand for anything within one point of it).
[[nodiscard]] std::pair<double, double> avg_bounds_from_bands(const std::array<double, 6>& bands);

// Every band at its smallest share, then the spare share handed out in
// `order` up to each band's largest; the weighted sum of the shares.
[[nodiscard]] double extreme_average(const std::array<double, 6>& min_shares, const std::array<double, 6>& max_shares,
                                     const std::array<double, 6>& weights, const std::array<std::size_t, 6>& order);

}  // namespace kelvoranth::bench
