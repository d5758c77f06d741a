#pragma once
// selfupdate/workers.h: the bodies of the check and download threads.
// Blocking; they take no lock and touch only what they are handed.

#include <atomic>
#include <filesystem>

#include "launcher/jobs/change_signal.h"
#include "selfupdate/records.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::selfupdate {

// `latest.json` of the latest release, else the code host's API; then the
// comparison with the running version. `Current`, `Available` or `Limited`,
// or a failure sentence.
[[nodiscard]] WorkerResult check_for_update(net::NetServices& net);

// The program and the window module of `release`, checked by size and
// SHA-256, into `updates_folder`/<tag>/. `Downloaded`, `Limited` or a
// failure sentence; a failure leaves earlier files there untouched. The
// progress grows as the bytes arrive; `stop` set ends the transfer early.
[[nodiscard]] WorkerResult fetch_update(net::NetServices& net, const Release& release, UpdateProgress& progress,
                                        const jobs::ChangeSignal& changed, const std::filesystem::path& updates_folder,
                                        const std::atomic<bool>& stop);

}  // namespace kelvoranth::selfupdate
