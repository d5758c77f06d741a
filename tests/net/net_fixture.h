#pragma once
// net/net_fixture.h: the code host as the release and notes tests meet it:
// a plain-HTTP loopback host as the API base, a TLS loopback host as the web
// host "127.0.0.1:<port>" (its authority trusted through the web agent only),
// a hand-moved clock, and services of the test's own.

#include <gtest/gtest.h>

#include <memory>

#include "manual_clock.h"
#include "net/services/net_services.h"
#include "net_env.h"
#include "support/loopback_http.h"

namespace kelvoranth::testing {

// Services whose API base is `api` (without its trailing "/") and whose web
// host is the TLS host `web`, its authority trusted by the web agent only.
inline std::shared_ptr<net::NetServices> code_host_services(const kv_test::LoopbackHttp& api,
                                                            const kv_test::LoopbackHttp& web) {
    net::ServiceHosts hosts;
    hosts.api_base = api.url("");
    if (hosts.api_base.ends_with('/')) hosts.api_base.pop_back();
    hosts.code_host = web.host();
    net::http::Agent web_agent = releases::page_agent();
    web_agent.trusted_authorities = web.trusted_authorities();
    return std::make_shared<net::NetServices>(hosts, github::api_agent(), web_agent);
}

class CodeHostSites : public ::testing::Test {
protected:
    platform::EnvOverride env{without_proxy_variables()};
    ManualClock clock;
    platform::ClockOverride clock_override{clock};
    kv_test::LoopbackHttp api;
    kv_test::LoopbackHttp web{kv_test::Tls{}};
    std::unique_ptr<net::NetServices> services = make_services();

    std::unique_ptr<net::NetServices> make_services() {
        net::ServiceHosts hosts;
        hosts.api_base = api.url("");
        hosts.code_host = web.host();
        net::http::Agent web_agent = releases::page_agent();
        web_agent.trusted_authorities = web.trusted_authorities();
        return std::make_unique<net::NetServices>(hosts, github::api_agent(), web_agent);
    }
    [[nodiscard]] std::string web_url(std::string_view path) const {
        return "https://" + web.host() + std::string(path);
    }
};

}  // namespace kelvoranth::testing
