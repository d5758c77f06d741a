#pragma once
// devmode/harness/markers.h: the regular expressions of a harness run: pass
// and fail markers from scenario files (a cloned community project writes
// them) and the runtime's crash patterns. They run on every line the game
// prints, so they go through RE2: matching takes time linear in the line,
// whatever the pattern, and each compiled pattern has a memory budget. Any
// thread; a compiled marker is only read.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace kelvoranth::harness {

struct Marker {
    std::string text;
    std::shared_ptr<const re2::RE2> expression;
};

// The marker compiled, or the engine's error text.
[[nodiscard]] std::expected<Marker, std::string> compile_marker(std::string_view text);

// Whether the marker matches anywhere in the line (case-sensitive).
[[nodiscard]] bool marker_matches(const Marker& marker, std::string_view line);

}  // namespace kelvoranth::harness
