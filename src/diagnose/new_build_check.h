#pragma once
// diagnose/new_build_check.h: the check of a freshly built program: the
// known-problem diagnosis, then every light fix it names. A fix that fails
// is only logged (the play before the next start tries again); the install
// never fails for it. Job thread.

#include <filesystem>

#include "diagnose/fix_and_verify.h"

namespace kelvoranth::diagnose {

void check_new_build(jobs::JobContext& context, const std::filesystem::path& program, const PlayFacts& facts);

}  // namespace kelvoranth::diagnose
