#pragma once
// actions/actions.h: the action wire format. `Action` (118 variants
// from one table, split by area), `decode_action` for the page's messages,
// `write_action` for their compact text, the payload records and their
// readers. Any thread; nothing here keeps state.

#include "actions/action.h"           // IWYU pragma: export
#include "actions/decode.h"           // IWYU pragma: export
#include "actions/payload_records.h"  // IWYU pragma: export
#include "actions/write.h"            // IWYU pragma: export
