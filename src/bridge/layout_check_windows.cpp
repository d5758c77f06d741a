// The bridge's own XInput records must match the system's byte for byte.
#include <windows.h>
#include <xinput.h>

#include <cstddef>

#include "bridge/xinput_types.h"

namespace kelvoranth::bridge {

static_assert(sizeof(Gamepad) == sizeof(XINPUT_GAMEPAD));
static_assert(offsetof(Gamepad, left_x) == offsetof(XINPUT_GAMEPAD, sThumbLX));
static_assert(sizeof(PadState) == sizeof(XINPUT_STATE));
static_assert(sizeof(Vibration) == sizeof(XINPUT_VIBRATION));
static_assert(sizeof(Capabilities) == sizeof(XINPUT_CAPABILITIES));
static_assert(offsetof(Capabilities, vibration) == offsetof(XINPUT_CAPABILITIES, Vibration));
static_assert(sizeof(BatteryInformation) == sizeof(XINPUT_BATTERY_INFORMATION));
static_assert(sizeof(Keystroke) == sizeof(XINPUT_KEYSTROKE));

}  // namespace kelvoranth::bridge
