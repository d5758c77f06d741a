#include "bridge/reports.h"

#include <algorithm>

namespace kelvoranth::bridge {
namespace {

struct Layout {
    std::size_t sticks;    // LX; LY, RX and RY follow
    std::size_t buttons;   // b0; b1 and b2 follow
    std::size_t triggers;  // L2; R2 follows
};

std::optional<Layout> layout_of(std::uint8_t report_id, PadKind kind) {
    switch (report_id) {
        case 0x01:
            // A DualSense by wire sends its full report under the simple id.
            if (!kind.dualshock4 && kind.wired) return Layout{1, 8, 5};
            return Layout{1, 5, 8};
        case 0x11:
            if (kind.dualshock4 && !kind.wired) return Layout{3, 7, 10};
            return std::nullopt;
        case 0x31:
            if (!kind.dualshock4 && !kind.wired) return Layout{2, 9, 6};
            return std::nullopt;
        default: return std::nullopt;
    }
}

constexpr std::array<std::uint16_t, 8> hat_buttons{
    button_up,   button_up | button_right,  button_right, button_down | button_right,
    button_down, button_down | button_left, button_left,  button_up | button_left,
};

std::uint16_t buttons_of(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    const unsigned hat = b0 & 0x0FU;
    std::uint16_t out = hat < 8 ? hat_buttons[hat] : 0;
    const auto bit = [](std::uint8_t byte, unsigned index) { return ((static_cast<unsigned>(byte) >> index) & 1U) != 0; };
    if (bit(b0, 4)) out |= button_x;
    if (bit(b0, 5)) out |= button_a;
    if (bit(b0, 6)) out |= button_b;
    if (bit(b0, 7)) out |= button_y;
    if (bit(b1, 0)) out |= button_left_shoulder;
    if (bit(b1, 1)) out |= button_right_shoulder;
    if (bit(b1, 4)) out |= button_back;
    if (bit(b1, 5)) out |= button_start;
    if (bit(b1, 6)) out |= button_left_thumb;
    if (bit(b1, 7)) out |= button_right_thumb;
    if (bit(b2, 0)) out |= button_guide;
    if (bit(b2, 1)) out |= button_back;
    return out;
}

constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int k = 0; k < 8; ++k) value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}();

void seal_bluetooth(OutputReport& report) {
    // The pad checks the sum over the Bluetooth output header byte and the report.
    constexpr std::array<std::uint8_t, 1> header{0xA2};
    const std::uint32_t sum = crc32(std::span(report.bytes).first(74), crc32(header));
    for (std::size_t i = 0; i < 4; ++i) report.bytes[74 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

}  // namespace

std::optional<Gamepad> parse_input_report(std::span<const std::uint8_t> report, PadKind kind) {
    if (report.empty()) return std::nullopt;
    const auto layout = layout_of(report[0], kind);
    if (!layout || report.size() < std::max(layout->triggers + 2, layout->buttons + 3)) return std::nullopt;
    Gamepad pad;
    pad.left_x = stick_x(report[layout->sticks]);
    pad.left_y = stick_y(report[layout->sticks + 1]);
    pad.right_x = stick_x(report[layout->sticks + 2]);
    pad.right_y = stick_y(report[layout->sticks + 3]);
    pad.buttons = buttons_of(report[layout->buttons], report[layout->buttons + 1], report[layout->buttons + 2]);
    pad.left_trigger = report[layout->triggers];
    pad.right_trigger = report[layout->triggers + 1];
    return pad;
}

OutputReport rumble_report(PadKind kind, std::uint8_t left, std::uint8_t right, std::uint8_t sequence) {
    OutputReport report;
    auto& b = report.bytes;
    if (kind.dualshock4 && kind.wired) {
        report.size = 32;
        b[0] = 0x05, b[1] = 0x01, b[4] = right, b[5] = left;
    } else if (kind.wired) {
        report.size = 48;
        b[0] = 0x02, b[1] = 0x03, b[3] = right, b[4] = left, b[39] = 0x04;
    } else if (kind.dualshock4) {
        report.size = 78;
        b[0] = 0x11, b[1] = 0xC0, b[3] = 0x01, b[6] = right, b[7] = left;
        seal_bluetooth(report);
    } else {
        report.size = 78;
        b[0] = 0x31, b[1] = static_cast<std::uint8_t>((sequence & 0x0F) << 4), b[2] = 0x10, b[3] = 0x03;
        b[5] = right, b[6] = left, b[41] = 0x04;
        seal_bluetooth(report);
    }
    return report;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t running) {
    std::uint32_t value = ~running;
    for (const std::uint8_t byte : bytes) value = crc_table[(value ^ byte) & 0xFFU] ^ (value >> 8);
    return ~value;
}

}  // namespace kelvoranth::bridge
