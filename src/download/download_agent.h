#pragma once
// download/download_agent.h: the one agent every request for a player's link
// goes through (probe, pages, range reads, the file itself): 20 s to connect,
// 60 s for any single read and no limit on the whole request, redirects
// followed up to 10 in a row, the proxy from the environment, and every host
// looked up by the private-address resolver. Through a proxy the proxy looks
// names up, so each hop's host is also judged as written. Build one per
// resolution; `fetch` may be called from several threads at once.

#include <array>
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/body_stream.h"
#include "download/private_address_resolver.h"
#include "download/system_resolver.h"
#include "net/http/http.h"

namespace kelvoranth::download {

// In this order; the HTTP client takes its proxy from the same variables.
inline constexpr std::array<std::string_view, 6> proxy_env_names{"ALL_PROXY",   "all_proxy",  "HTTPS_PROXY",
                                                                 "https_proxy", "HTTP_PROXY", "http_proxy"};

inline constexpr unsigned download_redirect_limit = 10;

// The agent's refusal of an address that carries a user name or password,
// on any hop; the player sees the sentence a pasted link of that kind gets.
inline constexpr std::string_view credentials_refusal = "address with a user name or password";

// From the variable at `index` of `proxy_env_names` on, the host of the first
// whose value is a URL with a host (a value without a scheme reads as
// http://, as the client reads it): lower-cased, IPv6 in brackets. `index`
// ends past that variable; none once the names run out.
[[nodiscard]] std::optional<std::string> next_proxy_host(std::size_t& index);

// Every proxy variable's host, in the order of `proxy_env_names`, duplicates kept.
[[nodiscard]] std::vector<std::string> proxy_hosts();

class DownloadAgent {
public:
    // The answer of the last hop, or the client's description of why there is
    // none: a refused host gives one containing `private_address_refusal`, a
    // hop with a user name or password exactly `credentials_refusal`.
    // `whole_limit`, when given, bounds this request from its first
    // connection to its last byte, every hop together.
    [[nodiscard]] std::expected<net::http::Response, std::string> fetch(
        const net::http::Request& request, std::optional<std::chrono::milliseconds> whole_limit = std::nullopt) const;

    // As `fetch`, each hop judged alike, but the last answer's body comes as
    // a stream, for a file too large to hold in memory.
    [[nodiscard]] std::expected<StreamedResponse, std::string> stream(const net::http::Request& request) const;

    [[nodiscard]] const std::vector<std::string>& proxy_hosts() const noexcept { return resolver_->proxy_hosts(); }

private:
    friend DownloadAgent download_agent();
    explicit DownloadAgent(PrivateAddressResolver resolver);

    // Shared with the client's hook, so copies of the agent stay whole.
    std::shared_ptr<const PrivateAddressResolver> resolver_;
    // One hop at a time: redirects are followed by `fetch`, which judges each.
    net::http::Agent client_;
};

// Reads the proxy variables and the system resolver now; cannot fail.
[[nodiscard]] DownloadAgent download_agent();

}  // namespace kelvoranth::download
