/*
 * Swaps links that open a viewing page for ones that serve the file. The host picks the rewrite
 * and the path or query supplies its parts; a link that does not fit comes back unchanged, so the
 * caller can probe the result either way.
 */
#include "download/link_rewrite.h"

#include <algorithm>
#include <vector>

namespace kelvoranth::download {
namespace {

// Keeps empty pieces, so the path can be rebuilt exactly: "/a/b/" gives "a", "b" and "".
std::vector<std::string> path_pieces(const net::Url& link) {
    const std::string path_text = link.pathname();
    std::string_view path = path_text;
    if (path.starts_with('/')) path.remove_prefix(1);
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t cut = path.find('/');
        pieces.emplace_back(path.substr(0, cut));
        if (cut == std::string_view::npos) return pieces;
        path.remove_prefix(cut + 1);
    }
}

// The identifier is pasted into a query unescaped, where a character such as "&" would start
// another parameter.
bool is_drive_identifier(std::string_view id) {
    return std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// "/open?id=AB1" and "/file/d/AB1/view" both give "AB1". The first "id" wins when there are
// several.
std::optional<std::string> drive_identifier(const net::Url& link, const std::vector<std::string>& pieces) {
    if (pieces.size() == 1 && (pieces[0] == "open" || pieces[0] == "uc")) {
        for (const net::FormPair& pair : net::parse_form(link.query().value_or("")))
            if (pair.name == "id") return pair.value;
        return std::nullopt;
    }
    if (pieces.size() >= 3 && pieces[0] == "file" && pieces[1] == "d") return pieces[2];
    return std::nullopt;
}

}  // namespace

net::Url rewrite_download_link(const net::Url& admitted, const ShareHosts& hosts) {
    const std::vector<std::string> pieces = path_pieces(admitted);
    // "/o/r/blob/main/a.bin" becomes "/o/r/raw/main/a.bin". Only the third piece changes, so a
    // folder named "blob" further down stays.
    if (is_host_setting(admitted, hosts.code_host) && pieces.size() >= 5 && pieces[2] == "blob") {
        std::string path;
        for (std::size_t i = 0; i < pieces.size(); ++i) path += "/" + (i == 2 ? std::string("raw") : pieces[i]);
        net::Url target = admitted;
        target.set_pathname(path);
        return target;
    }
    if (is_host_setting(admitted, hosts.dropbox) || is_host_setting(admitted, "www." + hosts.dropbox)) {
        std::vector<net::FormPair> pairs;
        // Old values are dropped first so that they cannot contradict the one added: "k=x&dl=0"
        // becomes "k=x&dl=1".
        for (net::FormPair& pair : net::parse_form(admitted.query().value_or("")))
            if (pair.name != "dl" && pair.name != "raw") pairs.push_back(std::move(pair));
        pairs.push_back({"dl", "1"});
        net::Url target = admitted;
        target.set_search(net::serialize_form(pairs));
        return target;
    }
    if (is_host_setting(admitted, hosts.docs) || is_host_setting(admitted, hosts.drive_web)) {
        const std::optional<std::string> id = drive_identifier(admitted, pieces);
        if (id && is_drive_identifier(*id)) {
            auto target =
                net::parse_url("https://" + hosts.drive_download + "/download?id=" + *id + "&export=download&confirm=t");
            if (target) return *target;
        }
    }
    return admitted;
}

std::string offer_host_label(const net::Url& admitted) {
    std::string host = admitted.hostname();
    while (host.starts_with("www.")) host.erase(0, 4);
    return host;
}

}  // namespace kelvoranth::download
