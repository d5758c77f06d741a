/*
 * Sets up the HTTP agents for self-update requests and reads rate limits from error answers. Both
 * agents start from web_host_agent, which holds the shared identity, connect timeout and redirect
 * limit; each then adds the one timeout that suits its transfer.
 */
#include "selfupdate/agents.h"

#include "net/codehost/client.h"

namespace kelvoranth::selfupdate::detail {
namespace {

constexpr unsigned redirect_limit = 5;

net::http::Agent web_host_agent(const net::NetServices& net) {
    net::http::Agent agent;
    agent.user_agent = std::string(net::http::product_user_agent);
    agent.connect_timeout = std::chrono::seconds(30);
    agent.max_redirects = redirect_limit;
    // Only tests name authorities of their own; they set them on the web agent.
    agent.trusted_authorities = net.web_agent.trusted_authorities;
    return agent;
}

}  // namespace

net::http::Agent manifest_agent(const net::NetServices& net) {
    net::http::Agent agent = web_host_agent(net);
    agent.whole_timeout = std::chrono::seconds(30);
    return agent;
}

net::http::Agent file_agent(const net::NetServices& net) {
    net::http::Agent agent = web_host_agent(net);
    agent.read_timeout = std::chrono::seconds(120);
    return agent;
}

std::optional<std::uint64_t> error_answer_horizon(const net::http::Response& response) {
    // Leaves before the headers are looked at, so a successful answer that carries rate-limit
    // headers still gives no horizon.
    if (response.status < 400) return std::nullopt;
    return github::rate_limit_until(
        response.status, [&response](std::string_view name) { return response.header(name); }, github::unix_now());
}

}  // namespace kelvoranth::selfupdate::detail
