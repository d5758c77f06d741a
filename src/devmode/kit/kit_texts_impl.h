#pragma once
// The kit's stored texts as the build assembles them into the program, by
// their path in the source tree. Private to devmode/kit.

#include <span>
#include <string_view>

namespace kelvoranth::dev_kit::detail {

struct StoredText {
    std::string_view source;  // e.g. "skills/kelvoranth/SKILL.md"
    std::string_view bytes;
};

// In the order of src/devmode/kit/CMakeLists.txt: the two scripts, the guide,
// then the ten skill files in their table's order.
[[nodiscard]] std::span<const StoredText> stored_texts() noexcept;

}  // namespace kelvoranth::dev_kit::detail
