#pragma once
// devmode/kit/kit_slot.h: the kit folder the snapshot builder shows. The kit
// is written once per workspace folder and program run: the slot remembers the
// folder it wrote and writes again only when the workspace moved. Any thread;
// the slot's lock is held while it writes (taken inside the state lock).

#include <filesystem>
#include <mutex>
#include <optional>

#include "devmode/kit/kit.h"

namespace kelvoranth::dev_kit {

class KitSlot {
public:
    explicit KitSlot(std::shared_ptr<AgentKit> kit) : kit_(std::move(kit)) {}

    // `<workspace>/agent` once the kit is written there; none when the write
    // failed (the next call tries again).
    [[nodiscard]] std::optional<std::filesystem::path> kit_dir(const std::filesystem::path& workspace);

private:
    std::shared_ptr<AgentKit> kit_;
    std::mutex lock_;
    std::optional<std::filesystem::path> written_;
};

}  // namespace kelvoranth::dev_kit
