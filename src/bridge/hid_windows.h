#pragma once
// bridge/hid_windows.h: the few HID services the bridge needs, over
// SetupAPI and hid.dll: list the HID devices, open one by path, read an
// input report with a time-out, write an output report, read a feature
// report. Scan and reader threads only.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvoranth::bridge::windows {

struct HidDeviceInfo {
    std::wstring path;
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint16_t usage_page = 0;
    std::uint16_t usage = 0;
    bool bluetooth = false;
};

// False when the system's device list cannot be read (the pass is skipped).
bool list_hid_devices(std::vector<HidDeviceInfo>& out);

enum class ReadResult { data, timed_out, failed };

class HidDevice {
public:
    HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;
    ~HidDevice();

    bool open(const std::wstring& path);
    // Fills `buffer`, whose size is at least the device's input report length.
    ReadResult read(std::span<std::uint8_t> buffer, DWORD timeout_ms, std::size_t& size);
    bool write(std::span<const std::uint8_t> report);
    bool feature(std::span<std::uint8_t> buffer);
    [[nodiscard]] std::size_t input_length() const { return input_length_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE read_event_ = nullptr;
    HANDLE write_event_ = nullptr;
    std::size_t input_length_ = 0;
    std::size_t output_length_ = 0;
    std::vector<std::uint8_t> output_;
};

}  // namespace kelvoranth::bridge::windows
