#include "actions/preset_actions.h"

namespace kelvoranth::actions {

// The decoder matches names through the same row, so the answer follows the table.
SavePresetField visit_save_preset_field(std::string_view name) {
    using Codec = json::RecordCodec<SavePreset>;
    static_assert(Codec::field_count == 3 && static_cast<std::size_t>(SavePresetField::ignored) == 3);
    return static_cast<SavePresetField>(Codec::find_key(name));
}

}  // namespace kelvoranth::actions
