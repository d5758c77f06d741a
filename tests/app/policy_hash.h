#pragma once

#include <string>
#include <string_view>

// "'sha256-" + Base64(SHA-256(bytes)) + "'", computed independently of the build tool.
std::string expected_policy_hash(std::string_view bytes);
