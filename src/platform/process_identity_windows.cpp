// Nothing on Windows keeps a game's record yet: its start time would come
// from GetProcessTimes.
#include "platform/process_identity.h"

namespace kelvoranth::platform {

std::optional<ProcessIdentity> process_identity(pid_t) { return std::nullopt; }

}  // namespace kelvoranth::platform
