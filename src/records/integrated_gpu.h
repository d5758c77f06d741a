#pragma once
// records/integrated_gpu.h: whether a graphics adapter is built into the
// processor (sharing system memory) rather than a card of its own, judged
// from its name and maker alone. Any thread; pure.

#include "records/pc_profile.h"

namespace kelvoranth::records {

// Intel: integrated unless the name holds "arc" and an Arc model number
// (a770, b580); AMD: integrated only for "graphics" or "vega" names that
// carry no card word; every other maker, and any name known only by its
// device number ("graphics card 0x"), is not integrated.
[[nodiscard]] bool is_integrated_gpu(const GpuInfo& gpu);

}  // namespace kelvoranth::records
