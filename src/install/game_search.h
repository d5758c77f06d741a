#pragma once
// install/game_search.h: the search for the game's folder on a thread of its
// own. The thread holds only the shared slot and the change signal, never the
// launcher state; the next snapshot applies the answer it stores.

#include <filesystem>
#include <functional>
#include <vector>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/records.h"

namespace kelvoranth::install {

// The folders searched, asked on the search thread; null asks for the drives.
using SearchRoots = std::function<std::vector<std::filesystem::path>()>;

// Starts the search. The slot already says it is searching; it then holds the
// found folder or the sentence that tells the player why there is none (also
// when no thread could start), and `changed` is raised.
void search_in_background(state::SharedGameSearch slot, jobs::ChangeSignal changed, SearchRoots roots);

}  // namespace kelvoranth::install
