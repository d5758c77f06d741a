// Any bytes as one log line: no crash, a text every time, the same text for
// the same line, and always valid UTF-8 (replacements land on character
// boundaries only).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/utf8_text.h"
#include "privacy/anonymize.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string once = kelvoranth::privacy::anonymize_log(line);
    require(kelvoranth::privacy::anonymize_log(line) == once);
    require(kelvoranth::platform::is_valid_utf8(once));
    (void)kelvoranth::privacy::is_generic_user_name(line);
    return 0;
}
