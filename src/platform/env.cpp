/*
 * Reads the process environment through a stack of override layers. Each layer links through
 * previous_ to the one it covers, and one atomic pointer holds the innermost. A single lookup
 * walks from the innermost layer outwards and falls back to getenv; the full listing starts from
 * the real entries and applies the layers over them. Layers must end in the reverse order of their
 * making, because each destructor puts back the pointer its constructor found.
 */
#include "platform/env.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <string_view>

#if !defined(_WIN32)
extern char** environ;  // <stdlib.h> declares it on Windows
#endif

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
        // A listed name ends the search even when its value is none, which is how a layer hides a
        // variable that is really set.
        if (const auto it = layer->values_.find(name); it != layer->values_.end()) return it->second;
    }
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str()); value != nullptr) return std::string(value);
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> env_vars() {
    std::map<std::string, std::string, std::less<>> all;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Only the first "=" splits, so "A=b=c" gives the name "A" and the value "b=c".
        if (equals == std::string_view::npos || equals == 0) continue;
        // The first of two entries with one name is the one getenv reads.
        all.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    std::vector<const EnvOverride*> layers;
    for (const EnvOverride* layer = innermost.load(std::memory_order_acquire); layer != nullptr; layer = layer->previous_)
        layers.push_back(layer);
    // Outermost first, so that an inner layer has the last word.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        for (const auto& [name, value] : (*layer)->values_) {
            if (value)
                all.insert_or_assign(name, *value);
            else if (const auto it = all.find(name); it != all.end())
                all.erase(it);
        }
    }
    return {all.begin(), all.end()};
}

}  // namespace kelvoranth::platform
