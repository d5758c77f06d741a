#pragma once
// play/play_prepare.h: the runtime road's preparation runs before the game:
// the game's shaders translated once per build (remembered by a key of the
// translator and its ray-tracing switches) and the pipelines the game
// recorded since the last warm. Inside the play job only.

#include <filesystem>
#include <optional>
#include <string>

#include "play/play_run.h"

namespace kelvoranth::play {

// "translator|<fingerprint>" or "<size>|<write time ns>", then the two
// ray-tracing switches as `command` sets them; none when the program's
// metadata cannot say.
[[nodiscard]] std::optional<std::string> shader_key(const fs::path& program, const platform::Command& command);

// Each succeeds, fails only with "stopped" or a sentence that ends the job;
// other failures are log lines and the play goes on.
[[nodiscard]] jobs::Outcome translate_shaders_ahead(const PlayRun& run, const fs::path& program, const fs::path& cache);
[[nodiscard]] jobs::Outcome warm_known_pipelines(const PlayRun& run, const fs::path& program, const fs::path& cache);

}  // namespace kelvoranth::play
