#pragma once
// launcher/state/records.h: the records the launcher state keeps for
// subsystems that fill them later (bulk run, start-on-open, the
// Streamline download, the portal's project list, the game search, the view's
// row cache). Here each has only its place and its starting value.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/guarded.h"
#include "records/bulk_kind.h"
#include "records/project.h"

namespace kelvoranth::state {

// One project waiting in a bulk run. `direct` marks a single Install press:
// its job starts without the installed and trust checks.
struct BulkEntry {
    std::string repo;
    bool direct = false;
    records::BulkKind kind = records::BulkKind::install;
    friend bool operator==(const BulkEntry&, const BulkEntry&) = default;
};

// A project the run skipped or whose job failed; no reason when the job's own
// log tells why.
struct BulkFailure {
    std::string repo;
    std::optional<std::string> reason;
    friend bool operator==(const BulkFailure&, const BulkFailure&) = default;
};

// The entry whose job the run started last, with the state's job generation
// read right after the start, so a record taken by another job is told apart.
struct BulkCurrent {
    BulkEntry entry;
    std::uint64_t generation = 0;
};

// A bulk run; active while an entry runs or waits, finished otherwise. A
// finished run stays for the page until it is dismissed or replaced.
struct BulkRun {
    std::deque<BulkEntry> queue;
    std::vector<BulkFailure> failures;
    std::optional<BulkCurrent> current;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    records::BulkKind kind = records::BulkKind::install;

    [[nodiscard]] bool active() const noexcept { return current.has_value() || !queue.empty(); }
};

// Start-on-open: none, armed by the window, or the project chosen for it.
struct Autoplay {
    enum class Mode { None, Armed, Chosen } mode = Mode::None;
    std::string repo;  // Chosen only
};

// "Get NVIDIA's files": the status line shown to the player (empty until the
// first request), the bytes downloaded of those expected, and whether the
// download thread runs. Shared with that thread, which never takes the
// state lock.
struct StreamlineStatus {
    std::string text;
    std::uint64_t done = 0;
    std::uint64_t expected = 0;
    bool running = false;
};
using SharedStreamline = std::shared_ptr<Guarded<StreamlineStatus>>;

// The portal's project list. `NotFetched` until a refresh starts.
struct ProjectList {
    enum class Status { NotFetched, Loading, Loaded, Failed } status = Status::NotFetched;
    std::string error;
    std::vector<records::Project> items;
};
using SharedProjectList = std::shared_ptr<Guarded<ProjectList>>;

// The background game search: still running, or its answer (the folder
// found, or why not). None while idle. Shared with the search thread, which
// locks it only to store its answer.
struct GameSearching {};
struct GameFolderFound {
    std::filesystem::path folder;
};
using GameSearch = std::variant<GameSearching, GameFolderFound, std::string>;
using SharedGameSearch = std::shared_ptr<Guarded<std::optional<GameSearch>>>;

// A project row of the view as last built, by project key.
struct CachedRow {
    std::uint64_t generation = 0;
};
using SharedRowCache = std::shared_ptr<Guarded<std::map<std::string, CachedRow, std::less<>>>>;

}  // namespace kelvoranth::state
