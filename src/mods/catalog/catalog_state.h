#pragma once
// mods/catalog/catalog_state.h: the mod catalogue the mods screen shows,
// answered at once from two caches (the curated index and the community
// feed) that load from their cache files on first use and refresh in the
// background, each on a detached thread of its own, at most one per cache.
//
// Locks: the caller may hold the launcher state lock; `catalog_state` takes
// the index cache's lock, then the feed cache's, and holds both while it
// answers. A refresh thread fetches with no lock held, then takes only its
// own cache's lock; it never takes the state lock.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/answers/answers.h"
#include "launcher/jobs/change_signal.h"
#include "net/hosts/service_hosts.h"
#include "platform/threads.h"

namespace kelvoranth::mod_catalog {

// The answer: status, whether a refresh runs or the last one failed, the
// documents' generation time, the catalogue's repository links, the
// runtimes and the rows (catalogue rows by name, then feed rows by grade
// and name).
using CatalogView = answers::ModCatalogAnswer;

struct CatalogRequest {
    // Where the cache files lie (created on the first write).
    std::filesystem::path folder;
    // The player asked for a refresh.
    bool force = false;
    // The file name of every mod in the mods folder, disabled ones included.
    std::vector<std::string> installed_names;
    // The `repo` of every project of the launcher's list.
    std::vector<std::string> project_repos;
    // The documents' addresses, the code host's prefix, the image hosts.
    net::ServiceHosts hosts;
    // Raised by each refresh thread when it is done.
    jobs::ChangeSignal changed;
};

// Starts a refresh thread; fails with the system's words when none can be
// made. The body must not throw.
using ThreadStarter = platform::ThreadStarter;

// The two caches, shared by handle with the refresh threads so they outlive
// any request. The launcher keeps one for the life of the program; a new
// one starts empty, as at the next start of the program.
class Catalog {
public:
    // Refresh threads are detached helper threads.
    Catalog();
    // Refresh threads start through `start_thread` (tests).
    explicit Catalog(ThreadStarter start_thread);

    struct Caches;

private:
    friend CatalogView catalog_state(const Catalog& catalog, const CatalogRequest& request);
    std::shared_ptr<Caches> caches_;
};

// Never waits for the network. Loads the caches on first use, starts the
// refreshes that are due (an hour after the last check, five minutes after
// a failed one, or at once when forced) and answers from what the caches hold.
[[nodiscard]] CatalogView catalog_state(const Catalog& catalog, const CatalogRequest& request);

}  // namespace kelvoranth::mod_catalog
