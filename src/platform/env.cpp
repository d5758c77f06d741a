#include "platform/env.h"

#include <atomic>
#include <cstdlib>

namespace kelvoranth::platform {
namespace {

// The test seam: only EnvOverride writes it.
std::atomic<const EnvOverride*> innermost{nullptr};

}  // namespace

EnvOverride::EnvOverride(EnvValues values)
    : values_(std::move(values)), previous_(innermost.exchange(this, std::memory_order_acq_rel)) {}

EnvOverride::~EnvOverride() { innermost.store(previous_, std::memory_order_release); }

std::optional<std::string> env_var(std::string_view name) {
    for (const EnvOverride* layer = innermost.load(std::memory_order_acquire); layer != nullptr;
         layer = layer->previous_) {
        if (const auto it = layer->values_.find(name); it != layer->values_.end()) return it->second;
    }
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str()); value != nullptr) return std::string(value);
    return std::nullopt;
}

}  // namespace kelvoranth::platform
