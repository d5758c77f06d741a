#pragma once
// download/share_hosts.h: the host settings the link rewrites and the
// share-page rules compare with: the code host's web host, the cloud shares
// and the drive's download host. Defaults from the service hosts.

#include <string>
#include <string_view>

#include "net/hosts/service_hosts.h"
#include "net/url.h"

namespace kelvoranth::download {

struct ShareHosts {
    std::string code_host;
    std::string dropbox;
    std::string docs = "docs.google.com";
    std::string drive_web;
    std::string drive_download;
    // Searched anywhere in a probed link to tell a drive's share page.
    std::string google_domain = "google.com";

    [[nodiscard]] static ShareHosts from(const net::ServiceHosts& hosts) {
        ShareHosts share;
        share.code_host = hosts.code_host;
        share.dropbox = hosts.dropbox;
        share.drive_web = hosts.drive_web;
        share.drive_download = hosts.drive_download;
        return share;
    }
};

// The link is on the host a setting names. A setting may carry a port (a
// test host): then the port is compared too.
[[nodiscard]] inline bool is_host_setting(const net::Url& link, std::string_view setting) {
    if (setting.empty()) return false;
    return (setting.find(':') != std::string_view::npos ? link.host_and_port() : link.hostname()) == setting;
}

}  // namespace kelvoranth::download
