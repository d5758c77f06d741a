#include "diagnose/runtime_deps.h"

#include <array>

namespace kelvoranth::diagnose {

// The Windows libraries come with the runner here; the Vulkan loader is the
// one system library a build can use, found where the dynamic loader's
// default and multiarch folders put it.
RuntimeDepsReport check_runtime_dlls(const std::optional<std::filesystem::path>& program) {
    static const std::array<std::filesystem::path, 7> library_folders{
        "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib",
        "/usr/local/lib",
    };
    return check_linux_libraries(library_folders, program);
}

}  // namespace kelvoranth::diagnose
