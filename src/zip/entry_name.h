#pragma once
// zip/entry_name.h: the text of a ZIP entry's name as the archive stores it.
// Archives mark UTF-8 names unreliably, so the bytes decide: well-formed
// UTF-8 is taken as it is, anything else as code page 437, the DOS code page
// older ZIP tools wrote. Pure; any thread.

#include <string>
#include <string_view>

namespace kelvoranth::zip {

[[nodiscard]] std::string entry_name_text(std::string_view raw);

}  // namespace kelvoranth::zip
