#pragma once
// play/problem_finder.h: the finder a play job hands its telemetry scan:
// the game-log diagnosis and the known-problem symptom matcher. Pure; any
// thread.

#include <memory>

#include "telemetry/telemetry_scan.h"

namespace kelvoranth::play {

[[nodiscard]] std::shared_ptr<const telemetry::ProblemFinder> diagnosis_problem_finder();

}  // namespace kelvoranth::play
