#pragma once
// json/: the JSON engine. Strict one-pass readers in the text, bytes, value and
// payload forms with JsonReadError's exact messages and places; declarative
// record and enum descriptors (record.h, enum.h) that give every described type
// its readers and its compact, indented and value writers; the value tree with
// byte-sorted keys; the writer with the exact escape set and both float
// layouts. Stateless: any thread. Other modules include only this header.

#include "json/codec.h"         // IWYU pragma: export
#include "json/cursor.h"        // IWYU pragma: export
#include "json/document.h"      // IWYU pragma: export
#include "json/enum.h"          // IWYU pragma: export
#include "json/error.h"         // IWYU pragma: export
#include "json/float_format.h"  // IWYU pragma: export
#include "json/record.h"        // IWYU pragma: export
#include "json/value.h"         // IWYU pragma: export
#include "json/writer.h"        // IWYU pragma: export
