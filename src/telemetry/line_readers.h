#pragma once
// telemetry/line_readers.h: the small readers of one line of the runtime's
// output: terminal escapes taken out, a frame-rate reading, a "key=number"
// value, the Agility SDK report, the device-loss and out-of-memory marks and
// the refused-pipeline count. Pure; any thread. Every search is
// case-sensitive unless its comment says otherwise.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/telemetry/scan_record.h"

namespace kelvoranth::telemetry {

// `text` without ANSI escape sequences. Without an ESC (0x1B) it is `text`
// itself, not copied; otherwise the stripped copy is built in `scratch` and
// the result views it. A control sequence (ESC "[") ends at its first
// character in 0x40..0x7E, an operating-system command (ESC "]") at its
// first BEL or ESC; any other character after ESC goes with it; a lone ESC
// at the end goes; an unterminated sequence runs to the end of the text.
[[nodiscard]] std::string_view strip_ansi_escapes(std::string_view text, std::string& scratch);

// The marks the runtime scan's readers look for, each a family of texts:
// a reader of a family can find something in a line only where the line
// holds one of its texts. One pass over a line says which families may be
// there (`line_marks`), so the readers of the others are passed over.
enum class LineMark : std::uint16_t {
    fps_reading = 1U << 0U,     // " fps, ", the frame-rate reading
    gpu_module = 1U << 1U,      // "quastel_gpu::"
    first_frame = 1U << 2U,     // "first frame presented"
    pipeline = 1U << 3U,        // "pipeline", in every pipeline message
    memory_guard = 1U << 4U,    // "memory guard: a compile is put off"
    device_lost = 1U << 5U,     // the device-loss marks, in any case
    agility_report = 1U << 6U,  // "D3D12 Agility SDK"
    // The scan's finder and manifest (`LineScanIndex`): the texts of the
    // game-log problems, and the known problems' symptoms.
    problem_text = 1U << 7U,
    symptom_text = 1U << 8U,
};

class LineMarks {
public:
    constexpr LineMarks() = default;
    constexpr explicit LineMarks(std::uint16_t bits) : bits_(bits) {}
    // The family's texts may be in the line: false only when none is.
    [[nodiscard]] constexpr bool may_have(LineMark mark) const noexcept {
        return (bits_ & static_cast<std::uint16_t>(mark)) != 0;
    }
    [[nodiscard]] constexpr std::uint16_t bits() const noexcept { return bits_; }
    [[nodiscard]] constexpr LineMarks with(LineMark mark) const noexcept {
        return LineMarks(static_cast<std::uint16_t>(bits_ | static_cast<std::uint16_t>(mark)));
    }
    // Every family: for a caller that has not looked.
    [[nodiscard]] static constexpr LineMarks all() { return LineMarks(0x1FFU); }

private:
    std::uint16_t bits_ = 0;
};

// The runtime's families whose texts may stand in `line`: every family one
// of whose texts does (ASCII letters compared without case), now and then
// one more. The finder's and the manifest's families are not looked for.
[[nodiscard]] LineMarks line_marks(std::string_view line) noexcept;

namespace detail {

// Four bytes of text with their ASCII capitals lowered, all at once.
[[nodiscard]] inline std::uint32_t lowered_piece(const char* bytes) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    constexpr std::uint32_t high_bits = 0x80808080U;
    const std::uint32_t seven_bits = word & 0x7F7F7F7FU;
    const std::uint32_t from_a = seven_bits + 0x3F3F3F3FU;   // high bit: 'A' or above
    const std::uint32_t above_z = seven_bits + 0x25252525U;  // high bit: above 'Z'
    const std::uint32_t capitals = ~word & (from_a ^ above_z) & high_bits;
    return word | (capitals >> 2U);
}

// Where in `text` (four bytes or more) the `stride` pieces to index begin.
// Any `stride` pieces in a row will do, as a line is looked at every
// `stride` bytes: the ones least made of the letters and spaces of common
// words, so that "host-pipelines.rejected" is not marked on every line
// that names a host.
[[nodiscard]] std::size_t rarest_pieces(std::string_view text, std::size_t stride) noexcept;

// The runtime's texts, each with its family, in lower case.
struct MarkText {
    LineMark mark;
    std::string_view text;
};
[[nodiscard]] std::span<const MarkText> runtime_mark_texts() noexcept;

}  // namespace detail

// The value written right after " {key}=": its ASCII digits, at most the
// first 20, as an unsigned 64-bit number. None without the key, without a
// digit, or above 18446744073709551615.
[[nodiscard]] std::optional<std::uint64_t> key_integer(std::string_view line, std::string_view key);

// 3 to 16 bytes of dot-separated groups of 1 to 5 ASCII digits, at least one dot.
[[nodiscard]] bool is_dotted_version(std::string_view text);

// The version after " is the D3D12 Agility SDK " (at most 16 digits and dots,
// trailing dots dropped, a dotted version or nothing), else NotARuntime for
// the runtime's refusal line, else nothing.
[[nodiscard]] std::optional<AgilityReport> agility_version_in_line(std::string_view line);

// The line, its ASCII letters lowered, names a removed or hung device.
[[nodiscard]] bool is_device_lost_line(std::string_view line);

// The text holds the out-of-memory code 0x8007000e or 0x8007000E.
[[nodiscard]] bool names_out_of_memory(std::string_view text);

// The sum of the out-of-memory counts in a "pipeline failures: … host
// pipelines failed (…)" list (0 when no item names that code); none for any
// other line.
[[nodiscard]] std::optional<std::uint64_t> refused_pipelines_in_line(std::string_view line);

}  // namespace kelvoranth::telemetry

namespace kelvoranth::play_stats {

// The frames per second of a "quastel_gpu::host…: N fps, M ms/frame" line:
// both numbers read in full, finite and not negative; none otherwise.
[[nodiscard]] std::optional<double> parse_fps_reading(std::string_view line);

}  // namespace kelvoranth::play_stats
