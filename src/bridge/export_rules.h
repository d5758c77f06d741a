#pragma once
// bridge/export_rules.h: what each XInput export answers. A slot that a
// PlayStation pad serves is answered here; every other call goes on to the
// system library's entry, or gets "not connected" when it has none. `Host`
// gives the system entries (loaded once), the enabled flag and the pad for a
// slot:
//   const SystemXInput& system();
//   std::atomic<bool>& enabled();
//   handle pad_for_slot(std::uint32_t slot);   // empty: the slot forwards
// Any thread; no allocation, no file or device access.

#include <atomic>
#include <cstdint>

#include "bridge/xinput_types.h"

namespace kelvoranth::bridge {

inline constexpr Capabilities served_capabilities{1, 1, 0, Gamepad{0xF3FF, 0xFF, 0xFF, -64, -64, -64, -64},
                                                  Vibration{0xFFFF, 0xFFFF}};
inline constexpr CapabilitiesEx served_capabilities_ex{served_capabilities, 0x045E, 0x028E, 0x0114, 0, 0};

template <class Host>
struct ExportRules {
    static std::uint32_t get_state(Host& host, std::uint32_t user, PadState* state) {
        return read_state(host, user, state, false, host.system().get_state);
    }
    static std::uint32_t get_state_ex(Host& host, std::uint32_t user, PadState* state) {
        const SystemXInput& system = host.system();
        return read_state(host, user, state, true, system.get_state_ex ? system.get_state_ex : system.get_state);
    }
    static std::uint32_t set_state(Host& host, std::uint32_t user, Vibration* vibration) {
        if (auto pad = host.pad_for_slot(user)) {
            if (vibration == nullptr) return xinput_bad_arguments;
            pad->rumble.store(
                static_cast<std::uint32_t>((vibration->left_speed >> 8) << 8 | vibration->right_speed >> 8));
            return xinput_success;
        }
        return forward(host.system().set_state, user, vibration);
    }
    static std::uint32_t get_capabilities(Host& host, std::uint32_t user, std::uint32_t flags, Capabilities* out) {
        if (host.pad_for_slot(user)) return fill(out, served_capabilities);
        return forward(host.system().get_capabilities, user, flags, out);
    }
    static std::uint32_t get_capabilities_ex(Host& host, std::uint32_t a, std::uint32_t user, std::uint32_t flags,
                                             CapabilitiesEx* out) {
        if (host.pad_for_slot(user)) return fill(out, served_capabilities_ex);
        return forward(host.system().get_capabilities_ex, a, user, flags, out);
    }
    static void enable(Host& host, int enable) {
        host.enabled().store(enable != 0);
        if (const auto system_enable = host.system().enable) system_enable(enable);
    }
    static std::uint32_t get_battery_information(Host& host, std::uint32_t user, std::uint8_t device_type,
                                                 BatteryInformation* out) {
        if (host.pad_for_slot(user)) {
            // A pad presents itself as wired and full; a headset it does not have.
            return fill(out, device_type == 0 ? BatteryInformation{1, 3} : BatteryInformation{0, 0});
        }
        return forward(host.system().get_battery_information, user, device_type, out);
    }
    static std::uint32_t get_keystroke(Host& host, std::uint32_t user, std::uint32_t reserved, Keystroke* out) {
        if (host.pad_for_slot(user)) return xinput_empty;
        return forward(host.system().get_keystroke, user, reserved, out);
    }
    static std::uint32_t get_audio_device_ids(Host& host, std::uint32_t user, wchar_t* render_id,
                                              unsigned* render_count, wchar_t* capture_id, unsigned* capture_count) {
        if (host.pad_for_slot(user)) {
            if (render_count != nullptr) *render_count = 0;
            if (capture_count != nullptr) *capture_count = 0;
            return xinput_success;
        }
        return forward(host.system().get_audio_device_ids, user, render_id, render_count, capture_id, capture_count);
    }
    static std::uint32_t wait_for_guide_button(Host& host, std::uint32_t user, std::uint32_t flags, void* wait) {
        if (host.pad_for_slot(user)) return xinput_not_connected;
        return forward(host.system().wait_for_guide_button, user, flags, wait);
    }
    static std::uint32_t cancel_guide_button_wait(Host& host, std::uint32_t user) {
        const auto system_cancel = host.system().cancel_guide_button_wait;
        if (system_cancel == nullptr || host.pad_for_slot(user)) return xinput_not_connected;
        return system_cancel(user);
    }
    static std::uint32_t power_off_controller(Host& host, std::uint32_t user) {
        if (host.pad_for_slot(user)) return xinput_success;
        return forward(host.system().power_off_controller, user);
    }
    static std::uint32_t get_base_bus_information(Host& host, std::uint32_t user, void* bus) {
        const auto system_bus = host.system().get_base_bus_information;
        if (system_bus == nullptr || host.pad_for_slot(user)) return xinput_not_connected;
        return system_bus(user, bus);
    }

private:
    template <class Function, class... Args>
    static std::uint32_t forward(Function function, Args... args) {
        return function != nullptr ? function(args...) : xinput_not_connected;
    }
    template <class Record>
    static std::uint32_t fill(Record* out, const Record& value) {
        if (out == nullptr) return xinput_bad_arguments;
        *out = value;
        return xinput_success;
    }
    static std::uint32_t read_state(Host& host, std::uint32_t user, PadState* state, bool keep_guide,
                                    std::uint32_t (*system_get)(std::uint32_t, PadState*)) {
        if (state == nullptr) return xinput_bad_arguments;
        auto pad = host.pad_for_slot(user);
        if (!pad) return forward(system_get, user, state);
        state->packet = pad->packet.load();
        // Disabled: the packet number goes on, the controls read as at rest.
        state->pad = host.enabled().load() ? pad->read() : Gamepad{};
        if (!keep_guide) state->pad.buttons &= static_cast<std::uint16_t>(~button_guide);
        return xinput_success;
    }
};

}  // namespace kelvoranth::bridge
