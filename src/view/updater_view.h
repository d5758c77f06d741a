#pragma once
// view/updater_view.h: the `updater` part of the view: the
// launcher's own update as the page shows it, sentences in the player's
// language. Called by the view builder with the state lock held.

#include "selfupdate/updater.h"
#include "view/view_records.h"

namespace kelvoranth::view {

// Takes in a finished check's or download's result first, then reads the
// record; "now" for the limited sentence is the clock's Unix seconds.
[[nodiscard]] UpdaterView updater_view(selfupdate::Updater& updater);

}  // namespace kelvoranth::view
