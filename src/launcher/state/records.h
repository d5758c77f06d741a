#pragma once
// launcher/state/records.h: the records the launcher state keeps for
// subsystems that fill them later (self-update, bulk run, start-on-open, the
// Streamline download, the portal's project list, the game search, the view's
// row cache). Here each has only its place and its starting value.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "launcher/guarded.h"
#include "records/project.h"

namespace kelvoranth::state {

// The launcher's own update; starts idle until the update check runs.
struct SelfUpdate {
    enum class Phase { Idle } phase = Phase::Idle;
};

// An open bulk run; the bulk queue gives it its entries.
struct BulkRun {
    std::vector<std::string> repos;
};

// Start-on-open: none, armed by the window, or the project chosen for it.
struct Autoplay {
    enum class Mode { None, Armed, Chosen } mode = Mode::None;
    std::string repo;  // Chosen only
};

// The Streamline files' download; nothing known until it is asked for.
struct StreamlineState {
    bool downloading = false;
    std::optional<std::string> error;
};
using SharedStreamline = std::shared_ptr<Guarded<StreamlineState>>;

// The portal's project list. `NotFetched` until a refresh starts.
struct ProjectList {
    enum class Status { NotFetched, Loading, Loaded, Failed } status = Status::NotFetched;
    std::string error;
    std::vector<records::Project> items;
};
using SharedProjectList = std::shared_ptr<Guarded<ProjectList>>;

// The background game search's answer: the folder found, or why not.
struct GameFolderFound {
    std::filesystem::path folder;
};
using GameSearchOutcome = std::variant<GameFolderFound, std::string>;
using SharedGameSearch = std::shared_ptr<Guarded<std::optional<GameSearchOutcome>>>;

// A project row of the view as last built, by project key.
struct CachedRow {
    std::uint64_t generation = 0;
};
using SharedRowCache = std::shared_ptr<Guarded<std::map<std::string, CachedRow, std::less<>>>>;

}  // namespace kelvoranth::state
