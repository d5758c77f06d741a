/*
 * Writes the type member by hand and leaves the fields to the record codec, so a variant without
 * fields gives an object holding type alone.
 */
#include "actions/write.h"

namespace kelvoranth::actions {

std::string write_action(const Action& action) {
    json::Writer writer(json::compact_layout);
    writer.begin_object();
    writer.key("type");
    writer.string(wire_name(action));
    std::visit(
        [&]<class V>(const V& variant) {
            if constexpr (StructVariant<V>) json::RecordCodec<V>::write_members(writer, variant);
        },
        action);
    writer.end_object();
    return writer.take();
}

}  // namespace kelvoranth::actions
