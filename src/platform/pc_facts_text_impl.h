#pragma once
// platform/pc_facts_text_impl.h: the quoting of JSON strings for the PC
// facts object, shared by both systems. Any thread; pure.

#include <string>
#include <string_view>

namespace kelvoranth::platform::facts {

// `text` (well-formed UTF-8) as a JSON string, quotes included, appended to
// `out`: quote and backslash escaped, control characters as \u00XX.
void append_json_string(std::string& out, std::string_view text);

}  // namespace kelvoranth::platform::facts
