/*
 * Writes the kit on the first request for a workspace and answers later ones from memory.
 */
#include "devmode/kit/kit_slot.h"

namespace kelvoranth::dev_kit {

std::optional<std::filesystem::path> KitSlot::kit_dir(const std::filesystem::path& workspace) {
    const std::filesystem::path wanted = workspace / "agent";
    const std::lock_guard guard(lock_);
    if (written_ && *written_ == wanted) return written_;
    std::expected<std::filesystem::path, std::string> written = kit_->write_kit(workspace);
    // A failure leaves written_ as it was, so the next call retries.
    if (!written) return std::nullopt;
    written_ = std::move(*written);
    return written_;
}

}  // namespace kelvoranth::dev_kit
