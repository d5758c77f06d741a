#pragma once
// records/pc_probe_reading_impl.h: the two reading rules that every key of
// the probe's object goes through. Any thread; pure.

#include <optional>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::records {

// Missing or null: no items; an array: its items; any other value: itself
// alone, so a single value stands for a one-item list.
[[nodiscard]] std::vector<const json::Value*> json_value_items(const json::Value* value);

// A JSON number of any kind, or a string holding a decimal number (trimmed;
// sign, fraction, exponent, "inf" and "nan" as the usual text forms allow);
// anything else is none.
[[nodiscard]] std::optional<double> probe_number(const json::Value* value);

// The text form alone: none unless the whole text is one number.
[[nodiscard]] std::optional<double> parse_decimal_text(std::string_view text);

}  // namespace kelvoranth::records
