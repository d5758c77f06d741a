#pragma once
// bridge/reports.h: the DualShock 4 and DualSense HID reports: an input
// report read as an XInput pad, and the rumble output report for each pad
// and bus (Bluetooth ones carry a CRC-32). Pure functions; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bridge/xinput_types.h"

namespace kelvoranth::bridge {

struct PadKind {
    bool dualshock4 = false;  // else a DualSense
    bool wired = false;       // else Bluetooth
};

// The pad the report describes, or none for a report id this pad and bus do
// not send, an empty report or one too short for its layout.
[[nodiscard]] std::optional<Gamepad> parse_input_report(std::span<const std::uint8_t> report, PadKind kind);

// Raw stick bytes: 0 is full left or down, 255 full right or up.
[[nodiscard]] constexpr std::int16_t stick_x(std::uint8_t raw) { return static_cast<std::int16_t>(raw * 257 - 32768); }
[[nodiscard]] constexpr std::int16_t stick_y(std::uint8_t raw) { return static_cast<std::int16_t>(32767 - raw * 257); }

struct OutputReport {
    std::array<std::uint8_t, 78> bytes{};
    std::size_t size = 0;
    [[nodiscard]] std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

// `left` drives the strong motor, `right` the weak one; `sequence` (0-15) is
// used by the DualSense on Bluetooth only.
[[nodiscard]] OutputReport rumble_report(PadKind kind, std::uint8_t left, std::uint8_t right, std::uint8_t sequence);

// The standard CRC-32 (reflected IEEE polynomial, all-ones start, inverted end).
[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t running = 0);

}  // namespace kelvoranth::bridge
