/*
 * Compares policies as text, with directives in their given order joined by semicolons and sources
 * by spaces.
 */
#include <gtest/gtest.h>

#include "app/security_policy.h"

namespace kelvoranth::app {
namespace {

// The script sources appear only once a page's policy is completed with its nonces and hashes.
TEST(SecurityPolicy, StoredPolicyHasNoScriptSource) {
    const std::string text = policy_text(content_security_policy());
    EXPECT_EQ(text.find("script-src"), std::string::npos);
    EXPECT_TRUE(text.starts_with("default-src 'self'; img-src 'self' asset: "));
    EXPECT_TRUE(
        text.ends_with("; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
                       "connect-src ipc: http://ipc.localhost"));
}

TEST(SecurityPolicy, NothingToAddLeavesThePolicyAlone) {
    const SecurityPolicy policy = content_security_policy();
    EXPECT_EQ(policy_text(complete_policy(policy, {})), policy_text(policy));
}

// script-src lacks 'self' and gains it after its existing source; style-src already has it, so it
// is not repeated. The additions list script nonces, style nonces, script hashes, then style
// hashes.
TEST(SecurityPolicy, CompletionAddsSelfOnceBeforeNoncesAndHashes) {
    const SecurityPolicy policy{{"script-src", {"https://example.org"}}, {"style-src", {"'self'"}}};
    const PolicyAdditions additions{{"n1"}, {"n2"}, {"'sha256-A'"}, {"'sha256-B'"}};
    EXPECT_EQ(policy_text(complete_policy(policy, additions)),
              "script-src https://example.org 'self' 'nonce-n1' 'sha256-A'; style-src 'self' 'nonce-n2' 'sha256-B'");
}

}  // namespace
}  // namespace kelvoranth::app
