/*
 * Builds the content security policy as an ordered list of directives, extends it with the nonces
 * and hashes of one response, and writes it out as header text. The steps run in that order, each
 * working on the value the one before returned.
 */
#include "app/security_policy.h"

#include <algorithm>

namespace kelvoranth::app {
namespace {

void add_sources(SecurityPolicy& policy, const std::string& name, const std::vector<std::string>& nonces,
                 const std::vector<std::string>& hashes) {
    // With nothing to add, a missing directive stays missing, and default-src goes on governing
    // that kind of content.
    if (nonces.empty() && hashes.empty()) return;
    auto directive = std::ranges::find(policy, name, &PolicyDirective::name);
    // Inserting can move the vector's storage, so the iterator is taken anew from insert.
    if (directive == policy.end()) directive = policy.insert(policy.end(), PolicyDirective{name, {}});
    auto& sources = directive->sources;
    // A directive replaces default-src for its kind instead of adding to it: without 'self' here,
    // the page's own files would no longer be allowed by it.
    if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
    for (const std::string& nonce : nonces) sources.push_back("'nonce-" + nonce + "'");
    sources.insert(sources.end(), hashes.begin(), hashes.end());
}

}  // namespace

SecurityPolicy content_security_policy(const PictureHosts& hosts) {
    return {
        {"default-src", {"'self'"}},
        {"img-src",
         {"'self'", "asset:", "http://asset.localhost", hosts.code_host_site, hosts.avatars, hosts.raw_files,
          hosts.repository_previews, hosts.uploaded_images, hosts.maker_site, "data:", "blob:"}},
        {"style-src", {"'self'", "'unsafe-inline'"}},
        {"font-src", {"'self'", "data:"}},
        {"connect-src", {"ipc:", "http://ipc.localhost"}},
    };
}

// Takes the policy by value, so the caller's copy stays free of one response's nonces.
SecurityPolicy complete_policy(SecurityPolicy policy, const PolicyAdditions& additions) {
    add_sources(policy, "script-src", additions.script_nonces, additions.script_hashes);
    add_sources(policy, "style-src", additions.style_nonces, additions.style_hashes);
    return policy;
}

std::string policy_text(const SecurityPolicy& policy) {
    std::string text;
    for (const PolicyDirective& directive : policy) {
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const std::string& source : directive.sources) text += " " + source;
    }
    return text;
}

}  // namespace kelvoranth::app
