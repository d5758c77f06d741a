#pragma once
// records/pc_conditions.h: whether one hardware condition of known-problems
// advice holds for a PC. Any thread; pure.

#include "records/advice.h"
#include "records/pc_summary.h"

namespace kelvoranth::known_problems {

// Nothing holds for a PC that was never probed. Vendor words compare
// exactly; name parts and names compare after full Unicode lower-casing.
[[nodiscard]] bool condition_holds(const Condition& condition, const records::PcSummary& pc);

// Every condition of the list holds (an empty list holds).
[[nodiscard]] bool conditions_hold(const std::vector<Condition>& conditions, const records::PcSummary& pc);

}  // namespace kelvoranth::known_problems
