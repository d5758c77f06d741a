// platform/env.h: the process environment, read anew on every call. Any thread.
// Tests install an `EnvOverride` instead of calling setenv, which is unsafe
// while other threads read the environment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::platform {

// The variable's value, or none when it is not set. Names compare exactly.
[[nodiscard]] std::optional<std::string> env_var(std::string_view name);

// Every variable as env_var reads it (the real environment with the test
// overrides applied), sorted by name: what a child program inherits.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> env_vars();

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
    friend std::vector<std::pair<std::string, std::string>> env_vars();
    EnvValues values_;
    const EnvOverride* previous_;
};

}  // namespace kelvoranth::platform
