#include "diagnose/runtime_deps.h"

#include "platform/env.h"

namespace kelvoranth::diagnose {

// The libraries live in the system folder that SystemRoot names.
RuntimeDepsReport check_runtime_dlls(const std::optional<std::filesystem::path>& program) {
    return check_windows_dlls(platform::env_var("SystemRoot"), program);
}

}  // namespace kelvoranth::diagnose
