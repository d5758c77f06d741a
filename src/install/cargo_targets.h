#pragma once
// install/cargo_targets.h: whether one package of cargo's metadata builds
// the runtime's program. Pure; any thread.

#include "json/value.h"

namespace kelvoranth::install {

// True when some target object of the package's "targets" list has "bin" in
// its "kind" list and "quastel" as its "name". Anything of another shape,
// the list itself included, simply does not count.
[[nodiscard]] bool has_quastel_bin_target(const json::Value& targets);

}  // namespace kelvoranth::install
