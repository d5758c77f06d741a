#pragma once
// download/link_admission.h: whether a link may be downloaded at all, before
// any request is sent. The rules are the core's (launcher/links), where the
// reader of pasted links asks them too; the download module's callers keep
// these names. Pure; any thread.

#include "launcher/links/download_admission.h"
#include "net/hosts/service_hosts.h"

namespace kelvoranth::download {

using links::mega_sentence;
using links::only_web_links_sentence;
using links::private_network_sentence;

// The file host whose links are refused is one of the service hosts.
using RefusedFileHosts = net::ServiceHosts;

using links::check_download_address;
using links::check_download_link;
using links::is_local_host_name;
using links::is_private_address;

}  // namespace kelvoranth::download
