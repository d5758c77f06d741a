#pragma once
// records/bulk_kind.h: what a bulk run does to each of its projects, as the
// bulk action names it and the state's bulk queue keeps it.

#include "json/json.h"

namespace kelvoranth::records {

enum class BulkKind : unsigned char { install, update, warm, uninstall };

constexpr auto describe_json(json::Type<BulkKind>) {
    using enum BulkKind;
    return json::unit_enum<BulkKind>(
        "BulkKind", {{"install", install}, {"update", update}, {"warm", warm}, {"uninstall", uninstall}});
}

}  // namespace kelvoranth::records
