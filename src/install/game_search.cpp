/*
 * Runs the drive search on a detached thread and leaves its answer in the shared slot. The answer
 * is worked out before the slot is locked, so a long walk does not hold the lock, and the signal
 * is raised after the answer is stored.
 */
#include "install/game_search.h"

#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "install/game_files.h"
#include "launcher/drives/drives.h"

namespace kelvoranth::install {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view game_not_found_sentence =
    "The game was not found on any drive. Choose its folder with Browse.";

void search_for_game(const state::SharedGameSearch& slot, const jobs::ChangeSignal& changed,
                     const SearchRoots& roots) noexcept {
    // Starting with the failure sentence covers both an empty search and an exception; one that
    // left this noexcept function would end the program.
    state::GameSearch result = std::string(game_not_found_sentence);
    try {
        const std::vector<fs::path> searched = roots ? roots() : drives::drive_roots();
        if (auto found = search_every_drive(searched, [](const fs::path&) { return true; }))
            result = state::GameFolderFound{std::move(*found)};
    } catch (...) {
        // A walk that could not go on found nothing.
    }
    if (auto held = slot->lock()) **held = std::move(result);
    changed.raise();
}

}  // namespace

void search_in_background(state::SharedGameSearch slot, jobs::ChangeSignal changed, SearchRoots roots) {
    try {
        // The detached thread can outlive this call, so it owns its captures. slot and changed are
        // copied, not moved, because the handler below still needs them.
        std::thread([slot, changed, roots = std::move(roots)] { search_for_game(slot, changed, roots); }).detach();
    } catch (const std::system_error& failure) {
        // No thread, no search: the page hears why instead of waiting.
        if (auto held = slot->lock()) **held = std::string("The game search could not start: ") + failure.what();
        changed.raise();
    }
}

}  // namespace kelvoranth::install
