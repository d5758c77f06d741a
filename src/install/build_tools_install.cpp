#include "install/build_tools_install.h"

namespace kelvoranth::install {

std::expected<void, std::string> install_build_tools(Guarded<jobs::Job>& /*job*/,
                                                     const jobs::ChangeSignal& /*changed*/) {
    return std::unexpected(std::string(build_tools_install_unavailable));
}

}  // namespace kelvoranth::install
