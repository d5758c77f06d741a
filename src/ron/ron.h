#pragma once
// ron/ron.h: the reader of RON text that the legacy settings file is written
// in. It reads in one pass, straight into the caller's values: a reader state
// per text (header, nesting budget of 128, line and column), value and entry
// readers, optional values, lists, maps, skipping any value, the field-name
// matchers and a struct reader for records. Errors are values with a kind,
// line and column. Pure and single-threaded: a reader belongs to the thread
// reading its text; the field tables are constants.
#include "ron/containers.h"
#include "ron/entries.h"
#include "ron/error.h"
#include "ron/fields.h"
#include "ron/reader.h"
#include "ron/records.h"
#include "ron/values.h"
