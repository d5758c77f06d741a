// Any text, with or without a base: no crash, and whatever the parser writes
// reads back as exactly itself, also after the setters have changed it.
// Form pairs survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace {

using kelvoranth::net::parse_url;
using kelvoranth::net::Url;

void require(bool holds) {
    if (!holds) std::abort();
}

void require_stable(const Url& url) {
    const std::string href = url.href();
    const auto again = parse_url(href);
    require(again.has_value());
    require(again->href() == href);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Before the first newline: a base; after it: the input read against it.
    // Newlines never count inside a URL, so no input is lost by the split.
    const std::size_t newline = text.find('\n');
    std::optional<Url> base;
    std::string_view input = text;
    if (newline != std::string_view::npos) {
        if (auto parsed = parse_url(text.substr(0, newline))) base = std::move(*parsed);
        input = text.substr(newline + 1);
    }

    const auto url = parse_url(input, base ? &*base : nullptr);
    if (url) {
        require_stable(*url);
        Url changed = *url;
        changed.set_pathname(input);
        require_stable(changed);
        changed.set_search(input);
        require_stable(changed);
        changed.set_hash(input);
        require_stable(changed);
        (void)url->origin();
    }

    const auto pairs = kelvoranth::net::parse_form(input);
    require(kelvoranth::net::parse_form(kelvoranth::net::serialize_form(pairs)) == pairs);
    return 0;
}
