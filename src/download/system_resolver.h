#pragma once
// download/system_resolver.h: the system's name lookup as the download
// agent's resolver sees it, and the seam tests replace it through. Any
// thread; install an override only before the threads that use it start.

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace kelvoranth::download {

// The addresses a name stands for, as numeric text ("93.184.216.34",
// "2001:db8::1"), or the lookup's own description of its failure.
using SystemResolver = std::function<std::expected<std::vector<std::string>, std::string>(const std::string& name)>;

// The innermost override while one is alive, else getaddrinfo.
[[nodiscard]] SystemResolver system_resolver();

// While alive, `system_resolver()` gives this lookup instead (overrides nest).
// Lets a test give a name a private address without touching the machine's
// resolver.
class SystemResolverOverride {
public:
    explicit SystemResolverOverride(SystemResolver resolver);
    ~SystemResolverOverride();
    SystemResolverOverride(const SystemResolverOverride&) = delete;
    SystemResolverOverride& operator=(const SystemResolverOverride&) = delete;

private:
    friend SystemResolver system_resolver();
    SystemResolver resolver_;
    const SystemResolverOverride* previous_;
};

}  // namespace kelvoranth::download
