#pragma once
// net/net_env.h: the environment every network test runs in: no proxy from
// the machine's own variables.

#include "platform/env.h"

namespace kelvoranth::testing {

inline platform::EnvValues without_proxy_variables() {
    return {{"ALL_PROXY", std::nullopt},   {"all_proxy", std::nullopt},  {"HTTPS_PROXY", std::nullopt},
            {"https_proxy", std::nullopt}, {"HTTP_PROXY", std::nullopt}, {"http_proxy", std::nullopt},
            {"NO_PROXY", std::nullopt},    {"no_proxy", std::nullopt}};
}

}  // namespace kelvoranth::testing
