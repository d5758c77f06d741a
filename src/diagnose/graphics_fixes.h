#pragma once
// diagnose/graphics_fixes.h: the fixes that lower a project's graphics
// choices. The safe settings (for running out of memory, or the graphics
// device going away) and the light settings (for a short commit limit).
// Job thread: they change the job's own plan and take the job record's lock
// once, to hand the new choices on for the next Play.

#include <string_view>

#include "base/guarded.h"
#include "diagnose/fix_result.h"
#include "launcher/jobs/job.h"
#include "launcher/presets/output_size.h"

namespace kelvoranth::diagnose {

// `memory`: the render scale down to the floor, the output to 1080 lines at
// most, the memory saver on. `device`: the render scale one step down, no
// lower than the floor. Both turn Series S and the texture fix on.
enum class SafeVariant : unsigned char { memory, device };

// Writes the lowered choices and their switch lines into `plan` and into the
// job's `graphics_result`. Choices already that low change nothing; fails,
// changing nothing, when the lowered render scale would be higher than the
// old one. `screen` sizes the `Screen` output.
[[nodiscard]] FixResult safe_settings(Guarded<jobs::Job>& job, std::string_view repo, jobs::JobSettings& plan,
                                      SafeVariant variant, const presets::ScreenQuery& screen);

// Series S and at least the light memory saver, render scale and output
// kept; the same hand-over. Fails only when the job record is broken.
[[nodiscard]] FixResult light_settings(Guarded<jobs::Job>& job, std::string_view repo, jobs::JobSettings& plan);

}  // namespace kelvoranth::diagnose
