#include "net/hosts/service_hosts.h"

namespace kelvoranth::net {

bool ServiceHosts::is_forge(std::string_view host) const noexcept {
    return host == code_host || host == gitlab || host == gitea || host == sourcehut || host == codeberg ||
           host == bitbucket;
}

const ServiceHosts& public_service_hosts() {
    static const ServiceHosts hosts;
    return hosts;
}

}  // namespace kelvoranth::net
