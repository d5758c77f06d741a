#pragma once
// net/services/net_services.h: what the network modules share for the life
// of the program: the service hosts, the code-host client (its rate-limit
// horizon and answer cache), the agent of the code host's web pages, the
// release page cache and the update-notes cache. Made once at start-up and
// handed down by handle, so each test owns its own.

#include "net/codehost/client.h"
#include "net/hosts/service_hosts.h"
#include "net/http/http.h"
#include "net/releases/page_fallback.h"
#include "net/update_notes/update_notes.h"

namespace kelvoranth::net {

struct NetServices {
    explicit NetServices(ServiceHosts hosts_ = public_service_hosts(), http::Agent api_agent = github::api_agent(),
                         http::Agent web_agent_ = releases::page_agent())
        : hosts(std::move(hosts_)), code_host(std::move(api_agent)), web_agent(std::move(web_agent_)) {}
    NetServices(const NetServices&) = delete;
    NetServices& operator=(const NetServices&) = delete;

    const ServiceHosts hosts;
    github::Client code_host;
    const http::Agent web_agent;
    releases::PageCache release_pages;
    update_notes::NotesCache notes;
};

}  // namespace kelvoranth::net
