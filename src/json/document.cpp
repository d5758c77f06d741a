/*
 * Instantiates the whole-document readers for plain trees, in text and bytes form.
 */
#include "json/document.h"

namespace kelvoranth::json {

ReadResult<Value> parse_text(std::string_view text) { return read_text<Value>(text); }

ReadResult<Value> parse_bytes(std::string_view bytes) { return read_bytes<Value>(bytes); }

}  // namespace kelvoranth::json
