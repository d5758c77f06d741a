#pragma once
// platform/command.h: a prepared child program, as callers build it and the
// process start runs it. Any thread; a plain value.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

// One change to the launcher's own environment: a new value, or none for a
// variable the child must not inherit.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
    friend bool operator==(const EnvChange&, const EnvChange&) = default;
};

// What the child reads on standard input: nothing (the null device), or a
// pipe its starter writes. Never the launcher's own input, which a child
// could otherwise wait on for ever.
enum class ChildInput { null_device, pipe };

struct Command {
    std::filesystem::path program;  // a bare name (looked up in the child's PATH) or a path
    std::vector<std::string> args;
    std::optional<std::filesystem::path> working_dir;
    ChildInput input = ChildInput::null_device;

    // Sets or removes one variable. Names compare exactly; the changes stay
    // ordered by name without regard to ASCII case (exact bytes break ties),
    // the order records and scripts show them in.
    void set_env(std::string_view name, std::string_view value);
    void remove_env(std::string_view name);
    [[nodiscard]] const std::vector<EnvChange>& env() const noexcept { return env_; }

    friend bool operator==(const Command&, const Command&) = default;

private:
    void change(EnvChange change);
    std::vector<EnvChange> env_;
};

}  // namespace kelvoranth::platform
