/*
 * Names the absent build tools and guards the launcher's shared tool record and folder paths.
 * Getters return copies made under the lock, so a caller's value may go stale but does not change
 * beneath it.
 */
#include "records/found_tools.h"

namespace kelvoranth::records {

std::vector<std::string> missing_build_tools(const FoundTools& tools) {
    std::vector<std::string> missing;
    if (!tools.build_tools_ready) missing.emplace_back("C++ build tools");
    if (!tools.git_program) missing.emplace_back("Git");
    if (!tools.cargo_program) missing.emplace_back("Rust");
    return missing;
}

std::optional<FoundTools> ToolState::cached_tools() const {
    const std::lock_guard lock(tools_mutex_);
    return tools_;
}

void ToolState::replace_tools(FoundTools found, const std::function<void()>& on_ready_change) {
    const std::lock_guard lock(tools_mutex_);
    // Runs before the new record is stored and with tools_mutex_ held, so the callback must not
    // call cached_tools or replace_tools on this object. The first record triggers nothing, as
    // tools_ is still empty.
    if (tools_ && tools_->build_tools_ready != found.build_tools_ready && on_ready_change) on_ready_change();
    tools_ = std::move(found);
}

std::optional<std::filesystem::path> ToolState::cargo_home_override() const {
    const std::lock_guard lock(override_mutex_);
    return cargo_home_;
}

void ToolState::set_cargo_home_override(std::filesystem::path folder) {
    const std::lock_guard lock(override_mutex_);
    cargo_home_ = std::move(folder);
}

std::optional<std::filesystem::path> ToolState::probe_memory() const {
    const std::lock_guard lock(override_mutex_);
    return probe_memory_;
}

void ToolState::set_probe_memory(std::filesystem::path file) {
    const std::lock_guard lock(override_mutex_);
    probe_memory_ = std::move(file);
}

}  // namespace kelvoranth::records
