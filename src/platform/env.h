// platform/env.h: the process environment, read anew on every call. Any thread.
// Tests install an `EnvOverride` instead of calling setenv, which is unsafe
// while other threads read the environment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::platform {

// The variable's value, or none when it is not set. Names compare exactly.
[[nodiscard]] std::optional<std::string> env_var(std::string_view name);

// While alive, the listed variables read as given (none: not set); every other
// variable reads from the real environment. Overrides nest.
using EnvValues = std::map<std::string, std::optional<std::string>, std::less<>>;

class EnvOverride {
public:
    explicit EnvOverride(EnvValues values);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    friend std::optional<std::string> env_var(std::string_view name);
    EnvValues values_;
    const EnvOverride* previous_;
};

}  // namespace kelvoranth::platform
