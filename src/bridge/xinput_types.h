#pragma once
// bridge/xinput_types.h: the XInput 1.4 records and values as plain types,
// laid out exactly as the system library lays them out, so the bridge's rules
// build and run without the Windows headers (the Windows side checks the
// layouts against its own). Any thread.

#include <cstdint>

namespace kelvoranth::bridge {

// Results of the XInput calls.
inline constexpr std::uint32_t xinput_success = 0;
inline constexpr std::uint32_t xinput_bad_arguments = 160;
inline constexpr std::uint32_t xinput_not_connected = 1167;
inline constexpr std::uint32_t xinput_empty = 4306;

// Button bits.
inline constexpr std::uint16_t button_up = 0x0001;
inline constexpr std::uint16_t button_down = 0x0002;
inline constexpr std::uint16_t button_left = 0x0004;
inline constexpr std::uint16_t button_right = 0x0008;
inline constexpr std::uint16_t button_start = 0x0010;
inline constexpr std::uint16_t button_back = 0x0020;
inline constexpr std::uint16_t button_left_thumb = 0x0040;
inline constexpr std::uint16_t button_right_thumb = 0x0080;
inline constexpr std::uint16_t button_left_shoulder = 0x0100;
inline constexpr std::uint16_t button_right_shoulder = 0x0200;
inline constexpr std::uint16_t button_guide = 0x0400;
inline constexpr std::uint16_t button_a = 0x1000;
inline constexpr std::uint16_t button_b = 0x2000;
inline constexpr std::uint16_t button_x = 0x4000;
inline constexpr std::uint16_t button_y = 0x8000;

struct Gamepad {
    std::uint16_t buttons = 0;
    std::uint8_t left_trigger = 0;
    std::uint8_t right_trigger = 0;
    std::int16_t left_x = 0;
    std::int16_t left_y = 0;
    std::int16_t right_x = 0;
    std::int16_t right_y = 0;
    friend bool operator==(const Gamepad&, const Gamepad&) = default;
};

struct PadState {
    std::uint32_t packet = 0;
    Gamepad pad;
};

struct Vibration {
    std::uint16_t left_speed = 0;
    std::uint16_t right_speed = 0;
};

struct Capabilities {
    std::uint8_t type = 0;
    std::uint8_t subtype = 0;
    std::uint16_t flags = 0;
    Gamepad pad;
    Vibration vibration;
};

struct CapabilitiesEx {
    Capabilities capabilities;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t product_version = 0;
    std::uint16_t unknown1 = 0;
    std::uint32_t unknown2 = 0;
};

struct BatteryInformation {
    std::uint8_t battery_type = 0;
    std::uint8_t battery_level = 0;
};

struct Keystroke {
    std::uint16_t virtual_key = 0;
    char16_t unicode = 0;
    std::uint16_t flags = 0;
    std::uint8_t user_index = 0;
    std::uint8_t hid_code = 0;
};

static_assert(sizeof(Gamepad) == 12 && sizeof(PadState) == 16 && sizeof(Vibration) == 4);
static_assert(sizeof(Capabilities) == 20 && sizeof(CapabilitiesEx) == 32 && sizeof(Keystroke) == 8);

// The system library's entries, each possibly absent. On 64-bit Windows
// there is one calling convention, so these plain pointers match its exports.
struct SystemXInput {
    std::uint32_t (*get_state)(std::uint32_t user, PadState* state) = nullptr;
    std::uint32_t (*set_state)(std::uint32_t user, Vibration* vibration) = nullptr;
    std::uint32_t (*get_capabilities)(std::uint32_t user, std::uint32_t flags, Capabilities* out) = nullptr;
    void (*enable)(int enable) = nullptr;
    std::uint32_t (*get_battery_information)(std::uint32_t user, std::uint8_t device_type,
                                             BatteryInformation* out) = nullptr;
    std::uint32_t (*get_keystroke)(std::uint32_t user, std::uint32_t reserved, Keystroke* out) = nullptr;
    std::uint32_t (*get_audio_device_ids)(std::uint32_t user, wchar_t* render_id, unsigned* render_count,
                                          wchar_t* capture_id, unsigned* capture_count) = nullptr;
    std::uint32_t (*get_state_ex)(std::uint32_t user, PadState* state) = nullptr;                           // 100
    std::uint32_t (*wait_for_guide_button)(std::uint32_t user, std::uint32_t flags, void* wait) = nullptr;  // 101
    std::uint32_t (*cancel_guide_button_wait)(std::uint32_t user) = nullptr;                                // 102
    std::uint32_t (*power_off_controller)(std::uint32_t user) = nullptr;                                    // 103
    std::uint32_t (*get_base_bus_information)(std::uint32_t user, void* bus) = nullptr;                     // 104
    std::uint32_t (*get_capabilities_ex)(std::uint32_t a, std::uint32_t user, std::uint32_t flags,
                                         CapabilitiesEx* out) = nullptr;  // 108
};

}  // namespace kelvoranth::bridge
