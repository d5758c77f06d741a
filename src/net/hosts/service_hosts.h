#pragma once
// net/hosts/service_hosts.h: the outside services' host names, which are
// settings: the code host's API base and web host, the maker's portal and the
// tracker, the cloud drives, the forges, the refused file host, the mod
// catalogue's two documents, the image hosts of its thumbnails, and the
// benchmark repository and host. Defaults
// are the public hosts. A plain value made at start-up and handed down with
// the services; pure, any thread.

#include <string>
#include <string_view>

namespace kelvoranth::net {

struct ServiceHosts {
    // Scheme and host of the code host's REST API, no trailing "/".
    std::string api_base = "https://api.github.com";
    // The code host's web host (a host, optionally with ":port"), lower case.
    std::string code_host = "github.com";
    std::string portal = "brannimore.com";
    std::string tracker = "wendrift.com";
    // Forges other than the code host.
    std::string gitlab = "gitlab.com";
    std::string gitea = "gitea.com";
    std::string sourcehut = "git.sr.ht";
    std::string codeberg = "codeberg.org";
    std::string bitbucket = "bitbucket.org";
    // Cloud drives.
    std::string drive_web = "drive.google.com";
    std::string drive_download = "drive.usercontent.google.com";
    std::string dropbox = "dropbox.com";
    // The file host whose links are refused: its main domain (and every name
    // under it) and its older country-code domain (exactly).
    std::string mega_domain = "mega.nz";
    std::string mega_older_domain = "mega.co.nz";
    // The mod catalogue's index document (the folder it lies in also holds
    // the mods' icons) and the community feed on the code host's raw-file host.
    std::string mod_index = "https://corvulan.github.io/Qvn-mods/index.json";
    std::string mod_feed = "https://raw.githubusercontent.com/corvulan/qel7-mods-catalog/main/data/index.json";
    // The code host's image hosts, the only ones a feed thumbnail may come
    // from: raw files, repository previews and user uploads.
    std::string raw_files = "raw.githubusercontent.com";
    std::string repository_images = "opengraph.githubassets.com";
    std::string user_images = "user-images.githubusercontent.com";
    // The NuGet V3 flat-container feed of the D3D12 Agility SDK packages:
    // scheme, host and a path that ends in "/v3-flatcontainer/".
    std::string agility_feed = "https://api.nuget.org/v3-flatcontainer/";
    // The repository on the code host where shared benchmarks are filed as
    // issues ("owner/name"), and the host whose "kelvoranth-bench/" folder
    // serves the community aggregate and the payload schema.
    std::string bench_repository = "corvulan/kelvoranth-bench";
    std::string bench_host = "corvulan.github.io";

    // The code host or one of the other forges.
    [[nodiscard]] bool is_forge(std::string_view host) const noexcept;
    // "https://" + the web host + "/".
    [[nodiscard]] std::string web_prefix() const { return "https://" + code_host + "/"; }
};

[[nodiscard]] const ServiceHosts& public_service_hosts();

}  // namespace kelvoranth::net
