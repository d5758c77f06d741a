/*
 * Scans a page's text for the link behind it. confirm_form_link cuts out the first form, reads its
 * action and inputs through html_attribute and joins them into one address. download_links_in_page
 * walks the href values, resolves each against the page and keeps those that pass its extension,
 * scheme and duplicate tests. Both undo "&amp;" before parsing, since an address in HTML is
 * written with it. Nothing is fetched and no state outlives a call.
 */
#include "download/share_pages.h"

#include <algorithm>
#include <array>

#include "launcher/links/links.h"
#include "records/remote_text.h"

namespace kelvoranth::download {
namespace {

void replace_amp(std::string& text) {
    // The search resumes after the "&" just put in, so one level is undone: "&amp;amp;" becomes
    // "&amp;", not "&".
    for (std::size_t at = text.find("&amp;"); at != std::string::npos; at = text.find("&amp;", at + 1))
        text.replace(at, 5, "&");
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::array<std::string_view, 4> page_link_extensions{"appimage", "zip", "exe", "msi"};

}  // namespace

std::optional<std::string> html_attribute(std::string_view html, std::string_view name) {
    const std::string needle = std::string(name) + "=\"";
    const std::size_t at = html.find(needle);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at + needle.size();
    const std::size_t end = html.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(html.substr(start, end - start));
}

std::optional<net::Url> confirm_form_link(std::string_view page, const net::Url& page_address) {
    const std::size_t form = page.find("<form");
    if (form == std::string_view::npos) return std::nullopt;
    std::optional<std::string> action = html_attribute(page.substr(form), "action");
    if (!action) return std::nullopt;
    replace_amp(*action);
    auto link = net::parse_url(*action, &page_address);
    if (!link) return std::nullopt;

    // A form that is never closed runs to the end of the page.
    const std::size_t close = page.find("</form>", form);
    const std::string_view extent = page.substr(form, close == std::string_view::npos ? page.npos : close - form);
    std::vector<net::FormPair> pairs;
    for (std::size_t at = extent.find("<input"); at != std::string_view::npos;) {
        const std::size_t end = extent.find('>', at);
        const std::string_view tag = extent.substr(at, end == std::string_view::npos ? extent.npos : end - at);
        auto name = html_attribute(tag, "name");
        auto value = html_attribute(tag, "value");
        // An input lacking either attribute adds nothing, but value="" still counts as a pair with
        // an empty value.
        if (name && value) pairs.push_back({std::move(*name), std::move(*value)});
        if (end == std::string_view::npos) break;
        at = extent.find("<input", end);
    }
    if (pairs.empty()) return std::nullopt;

    // The action's own query stays in front: "id=7" with an input confirm=t gives
    // "id=7&confirm=t".
    const std::string own = link->query().value_or("");
    const std::string added = net::serialize_form(pairs);
    link->set_search(own.empty() ? added : own + "&" + added);
    return std::move(*link);
}

std::vector<net::Url> download_links_in_page(const net::Url& page_address, std::string_view page) {
    // Lowering ASCII letters keeps the length, so an offset found in this copy also fits `page`.
    // Values are cut from `page` itself, because the case of a path matters.
    std::string lowered(page);
    std::ranges::transform(lowered, lowered.begin(), ascii_lower);
    std::vector<net::Url> links;
    std::vector<std::string> seen;
    std::size_t at = 0;
    while (links.size() < most_page_links) {
        const std::size_t href = lowered.find("href=", at);
        if (href == std::string::npos) break;
        std::size_t start = href + 5;
        std::size_t end = page.size();
        if (start < page.size() && (page[start] == '"' || page[start] == '\'')) {
            const char quote = page[start];
            ++start;
            // Without a closing quote find gives npos, which min turns into the end of the page.
            end = std::min(page.find(quote, start), page.size());
        } else {
            end = std::min(page.find_first_of(" \t\n\r\f\v>", start), page.size());
        }
        // Moved on before the tests below: otherwise a `continue` would find the same href again,
        // without end.
        at = std::max(end, href + 1);

        std::string value(page.substr(start, end - start));
        replace_amp(value);
        auto link = net::parse_url(records::remote_text::trim_white_space(value), &page_address);
        if (!link) continue;
        const auto extension = links::link_extension(link->pathname());
        if (!extension || std::ranges::find(page_link_extensions, *extension) == page_link_extensions.end()) continue;
        if (link->scheme() != "https" && link->scheme() != "http") continue;
        std::string text = link->href();
        // Compared after resolving, so a relative and an absolute spelling of one address count
        // once.
        if (std::ranges::find(seen, text) != seen.end()) continue;
        seen.push_back(std::move(text));
        links.push_back(std::move(*link));
    }
    return links;
}

bool is_cloud_share_host(const net::Url& link, const ShareHosts& hosts) {
    if (!link.host() || link.host()->kind == net::HostKind::empty) return false;
    std::string host = link.hostname();
    std::ranges::transform(host, host.begin(), ascii_lower);
    const std::string_view h = host;
    return (!hosts.dropbox.empty() && (h == hosts.dropbox || h.ends_with("." + hosts.dropbox))) ||
           (!hosts.docs.empty() && h == hosts.docs) || (!hosts.drive_web.empty() && h.ends_with(hosts.drive_web));
}

}  // namespace kelvoranth::download
