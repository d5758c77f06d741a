#pragma once
// play/streamline/launch_decision.h: what one launch of the game gets of
// NVIDIA's Streamline (DLSS upscaling, frame generation) and of the title's
// FidelityFX upscaler DLL: the F1 menu's saved choice, narrowed to what this
// PC and this run can do, as log lines and environment variables. The
// launcher never switches these features on by itself. Pure apart from the
// file checks it is handed and the file tests of the FSR DLL and the
// runner's folder; any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/pc_summary.h"

namespace kelvoranth::play {

// What the play plan tells the decision.
struct StreamlinePlan {
    std::vector<records::GpuSummary> gpus;
    bool runs_on_windows = false;
    // The player's switch lines (NAME=value).
    std::string env_text;
    std::optional<std::filesystem::path> fsr_dll;
    // The Streamline folder of a runner for another system (MetalFX).
    std::optional<std::filesystem::path> runner_streamline_dir;
    bool series_s = false;
};

struct StreamlineDecision {
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> variables;
    friend bool operator==(const StreamlineDecision&, const StreamlineDecision&) = default;
};

// verify_streamline_files, or a test's stand-in.
using StreamlineFileCheck = std::function<std::expected<void, std::string>(const std::filesystem::path& folder,
                                                                           std::span<const std::string_view> files)>;

// `menu_text`: the F1 menu file's text, none when it is missing or
// unreadable. `streamline_folder`: the launcher's own Streamline folder, used
// unless the plan names a runner's.
[[nodiscard]] StreamlineDecision decide_streamline(
    const StreamlinePlan& plan, const std::optional<std::string>& menu_text,
    const std::filesystem::path& streamline_folder, const StreamlineFileCheck& verify);

// 20, 30, ... 90 for an adapter named "... RTX d0d0 ..." (d1 from 2 to 9, the
// third digit 5 to 9), 0 for anything else.
[[nodiscard]] unsigned rtx_series(std::string_view adapter_name);

// Some line, split at its first "=", has `name` before it and "1" after it,
// both trimmed.
[[nodiscard]] bool switch_is_one(std::string_view text, std::string_view name);

}  // namespace kelvoranth::play
