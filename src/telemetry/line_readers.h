#pragma once
// telemetry/line_readers.h: the small readers of one line of the runtime's
// output: terminal escapes taken out, a frame-rate reading, a "key=number"
// value, the Agility SDK report, the device-loss and out-of-memory marks and
// the refused-pipeline count. Pure; any thread. Every search is
// case-sensitive unless its comment says otherwise.

#include <cstdint>
#include <optional>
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
enum class LineMark : unsigned char {
    fps_reading = 1U << 0U,     // " fps, ", the frame-rate reading
    gpu_module = 1U << 1U,      // "quastel_gpu::"
    first_frame = 1U << 2U,     // "first frame presented"
    pipeline = 1U << 3U,        // "pipeline", in every pipeline message
    memory_guard = 1U << 4U,    // "memory guard: a compile is put off"
    device_lost = 1U << 5U,     // the device-loss marks, in any case
    agility_report = 1U << 6U,  // "D3D12 Agility SDK"
};

class LineMarks {
public:
    constexpr LineMarks() = default;
    constexpr explicit LineMarks(unsigned char bits) : bits_(bits) {}
    // The family's texts may be in the line: false only when none is.
    [[nodiscard]] constexpr bool may_have(LineMark mark) const noexcept {
        return (bits_ & static_cast<unsigned char>(mark)) != 0;
    }
    [[nodiscard]] constexpr unsigned char bits() const noexcept { return bits_; }
    // Every family: for a caller that has not looked.
    [[nodiscard]] static constexpr LineMarks all() { return LineMarks(0x7FU); }

private:
    unsigned char bits_ = 0;
};

// The families whose texts may stand in `line`: every family one of whose
// texts does (ASCII letters compared without case), now and then one more.
[[nodiscard]] LineMarks line_marks(std::string_view line) noexcept;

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
