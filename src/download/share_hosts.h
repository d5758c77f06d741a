#pragma once
// download/share_hosts.h: the host settings the link rewrites and the
// share-page rules compare with: the code host's web host, the cloud shares
// and the drive's download host. Defaults from the service hosts.

#include <string>

#include "net/hosts/service_hosts.h"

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

}  // namespace kelvoranth::download
