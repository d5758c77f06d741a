/*
 * Chooses the name lookup: system_resolver hands out the newest live override's resolver, or else
 * lookup, which asks getaddrinfo. Overrides form a chain through previous_ with the atomic
 * innermost as its head, so they must be destroyed in the reverse order of their making.
 */
#include "download/system_resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>

#include "net/http/failure_text.h"
#include "net/http/name_lookup.h"

namespace kelvoranth::download {
namespace {

std::atomic<const SystemResolverOverride*> innermost{nullptr};

struct AddrInfoFree {
    void operator()(addrinfo* list) const noexcept { freeaddrinfo(list); }
};
using AddrInfoPtr = std::unique_ptr<addrinfo, AddrInfoFree>;

std::expected<std::vector<std::string>, std::string> lookup(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    // The launcher's own sentence, as for any request: the system's text is
    // English the translators never see, and the caller names the host.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0)
        return std::unexpected(std::string(net::http::unresolved_host_text));
    // Owned from here on, so the list is freed on both returns below.
    const AddrInfoPtr list(raw);
    std::vector<std::string> addresses = net::http::address_texts(list.get());
    if (addresses.empty()) return std::unexpected(std::string(net::http::unresolved_host_text));
    return addresses;
}

}  // namespace

// resolver_ is declared before previous_, so it is already set when the exchange makes this object
// visible to other threads.
SystemResolverOverride::SystemResolverOverride(SystemResolver resolver)
    : resolver_(std::move(resolver)), previous_(innermost.exchange(this, std::memory_order_acq_rel)) {}

SystemResolverOverride::~SystemResolverOverride() { innermost.store(previous_, std::memory_order_release); }

SystemResolver system_resolver() {
    if (const SystemResolverOverride* layer = innermost.load(std::memory_order_acquire); layer != nullptr)
        return layer->resolver_;
    return lookup;
}

}  // namespace kelvoranth::download
