/*
 * Turns a request path into a table key, walks the fallbacks until an entry matches, then fills
 * the response with that entry's bytes, type and, for a key ending in ".html", its policy. It
 * keeps no state: what it returns, the debug lines included, comes from its arguments and the
 * helpers it calls.
 */
#include "app/page_serving.h"

#include <fmt/core.h>

#include "app/content_type.h"
#include "app/page_assets.h"
#include "app/security_policy.h"

namespace kelvoranth::app {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The request path as a table key without its leading "/": "" means the start page.
std::string requested_name(std::string_view request_path) {
    // Cut before decoding, so an encoded "%3F" stays part of the name instead of starting a query.
    // "/docs/?x=1" becomes "/docs/", then "/docs", and ends as "docs".
    std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string name = percent_decode(path);
    if (name.empty()) return "index.html";
    if (name.starts_with('/')) name.erase(0, 1);
    return name;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digits inside the text: a closing "%4" is copied as it stands.
        // "%2F" gives 2 * 16 + 15 = 47, which is "/".
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

PageResponse serve_page(const PageTable& table, std::string_view request_path, const InjectedNonces& nonces) {
    PageResponse response;
    const std::string name = requested_name(request_path);
    std::string key = "/" + name;
    if (find_entry(table, key) == nullptr) {
        // For "settings" the tries are "/settings.html", "/settings/index.html" and "/index.html".
        // When none exists, key stays at the last one and the lookup below marks the response
        // failed.
        for (const std::string& fallback : {name + ".html", name + "/index.html", std::string("index.html")}) {
            response.debug_log.push_back(fmt::format("asset `{}` not found; fallback to {}", name, fallback));
            key = "/" + fallback;
            if (find_entry(table, key) != nullptr) break;
        }
    }
    PageFile file = get(table, key);
    response.key = key;
    if (file.lookup != PageLookup::found) {
        response.failed = true;
        return response;
    }
    response.content_type = std::string(content_type_for(key, file.bytes));
    response.body = std::move(file.bytes);
    if (key.ends_with(".html")) {
        // The hashes are looked up by the key that answered, not the name requested, so after a
        // fallback the policy fits the HTML really sent.
        const PolicyAdditions additions{nonces.scripts, nonces.styles, script_hashes(table, key),
                                        style_hashes(table, key)};
        response.content_security_policy = policy_text(complete_policy(content_security_policy(), additions));
    }
    return response;
}

}  // namespace kelvoranth::app
