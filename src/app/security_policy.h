// app/security_policy.h: the content security policy of the launcher's pages and
// its completion for one HTML response. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace kelvoranth::app {

struct PolicyDirective {
    std::string name;
    std::vector<std::string> sources;
};

using SecurityPolicy = std::vector<PolicyDirective>;

// The hosts the page may show pictures from, by role.
struct PictureHosts {
    std::string code_host_site = "https://github.com";
    std::string avatars = "https://avatars.githubusercontent.com";
    std::string raw_files = "https://raw.githubusercontent.com";
    std::string repository_previews = "https://opengraph.githubassets.com";
    std::string uploaded_images = "https://user-images.githubusercontent.com";
    std::string maker_site = "https://brannimore.github.io";
};

// The stored policy, directives in their fixed order. It has no `script-src`:
// every HTML response gets one from `complete_policy`.
[[nodiscard]] SecurityPolicy content_security_policy(const PictureHosts& hosts = {});

// What one HTML response adds: a fresh nonce per script or style the shell
// injects, and the hashes of the page's own scripts and inline styles.
struct PolicyAdditions {
    std::vector<std::string> script_nonces;
    std::vector<std::string> style_nonces;
    std::vector<std::string> script_hashes;
    std::vector<std::string> style_hashes;
};

// A directive with nonces or hashes to add is created at the end when missing,
// gets 'self' when it lacks it, then one 'nonce-…' per nonce, then the hashes.
// Browsers ignore 'unsafe-inline' once a directive holds a nonce or a hash, so
// the shell must inject no styles: the page's inline style attributes rely on it.
[[nodiscard]] SecurityPolicy complete_policy(SecurityPolicy policy, const PolicyAdditions& additions);

// "name source source; name source".
[[nodiscard]] std::string policy_text(const SecurityPolicy& policy);

}  // namespace kelvoranth::app
