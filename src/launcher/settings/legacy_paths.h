#pragma once
// The texts of the older settings file that name files and folders (private
// to launcher/settings). Pure; start-up only.

#include <string>
#include <vector>

#include "launcher/settings/saved.h"

namespace kelvoranth::settings::legacy {

// "\0" is a valid escape in a RON string, but the system would end such a
// name at the NUL and reach another file (a parent folder, say). Each text of
// `saved` that names a file and holds a NUL starts from its default (empty,
// or none) instead; the rest of the record stays. One line per dropped text,
// naming its field, in the record's field order.
[[nodiscard]] std::vector<std::string> drop_paths_holding_nul(Saved& saved);

}  // namespace kelvoranth::settings::legacy
