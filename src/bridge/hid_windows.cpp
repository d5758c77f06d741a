#include "bridge/hid_windows.h"

// The HID headers carry no C++ linkage guard of their own.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <algorithm>
#include <memory>

namespace kelvoranth::bridge::windows {
namespace {

struct DeviceListCloser {
    void operator()(HDEVINFO list) const noexcept { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceList = std::unique_ptr<void, DeviceListCloser>;

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

HANDLE open_shared(const std::wstring& path, DWORD access, DWORD flags) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}

// Windows names classic Bluetooth HID devices after the HID service's class id.
bool is_bluetooth_path(std::wstring path) {
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return path.find(L"00001124-0000-1000-8000-00805f9b34fb") != std::wstring::npos;
}

bool describe(const std::wstring& path, HidDeviceInfo& out) {
    // No access rights are needed to read the attributes, so pads that another
    // program holds open are still seen.
    const HANDLE opened = open_shared(path, 0, 0);
    if (opened == INVALID_HANDLE_VALUE) return false;
    const UniqueHandle handle(opened);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(handle.get(), &attributes)) return false;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(handle.get(), &preparsed)) return false;
    HIDP_CAPS caps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS) return false;
    out = HidDeviceInfo{path,           attributes.VendorID, attributes.ProductID,
                        caps.UsagePage, caps.Usage,          is_bluetooth_path(path)};
    return true;
}

}  // namespace

bool list_hid_devices(std::vector<HidDeviceInfo>& out) {
    out.clear();
    GUID hid_class{};
    HidD_GetHidGuid(&hid_class);
    const HDEVINFO raw = SetupDiGetClassDevsW(&hid_class, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (raw == INVALID_HANDLE_VALUE) return false;
    const DeviceList list(raw);
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA device_interface{};
        device_interface.cbSize = sizeof device_interface;
        if (!SetupDiEnumDeviceInterfaces(raw, nullptr, &hid_class, index, &device_interface)) break;
        DWORD needed = 0;
        (void)SetupDiGetDeviceInterfaceDetailW(raw, &device_interface, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        std::vector<std::uint8_t> storage(needed);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(raw, &device_interface, detail, needed, nullptr, nullptr)) continue;
        HidDeviceInfo info;
        if (describe(detail->DevicePath, info)) out.push_back(std::move(info));
    }
    return true;
}

HidDevice::~HidDevice() {
    if (handle_ != INVALID_HANDLE_VALUE) {
        CancelIo(handle_);
        CloseHandle(handle_);
    }
    if (read_event_ != nullptr) CloseHandle(read_event_);
    if (write_event_ != nullptr) CloseHandle(write_event_);
}

bool HidDevice::open(const std::wstring& path) {
    handle_ = open_shared(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    read_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    write_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (read_event_ == nullptr || write_event_ == nullptr || !HidD_GetPreparsedData(handle_, &preparsed)) return false;
    HIDP_CAPS caps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS) return false;
    input_length_ = caps.InputReportByteLength;
    output_length_ = caps.OutputReportByteLength;
    // Sized once, so writing a report never allocates.
    output_.assign(std::max<std::size_t>(output_length_, 128), 0);
    return true;
}

ReadResult HidDevice::read(std::span<std::uint8_t> buffer, DWORD timeout_ms, std::size_t& size) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = read_event_;
    ResetEvent(read_event_);
    DWORD got = 0;
    if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) return ReadResult::failed;
        if (WaitForSingleObject(read_event_, timeout_ms) != WAIT_OBJECT_0) {
            // The read must be over before its buffer and record go away.
            CancelIo(handle_);
            if (GetOverlappedResult(handle_, &overlapped, &got, TRUE)) {
                size = got;
                return got > 0 ? ReadResult::data : ReadResult::timed_out;
            }
            return GetLastError() == ERROR_OPERATION_ABORTED ? ReadResult::timed_out : ReadResult::failed;
        }
        if (!GetOverlappedResult(handle_, &overlapped, &got, FALSE)) return ReadResult::failed;
    }
    size = got;
    return got > 0 ? ReadResult::data : ReadResult::timed_out;
}

bool HidDevice::write(std::span<const std::uint8_t> report) {
    // Windows takes only whole output reports of the device's own length.
    if (report.size() > output_.size()) return false;
    std::fill(std::copy(report.begin(), report.end(), output_.begin()), output_.end(), std::uint8_t{0});
    const std::span<const std::uint8_t> bytes(output_.data(), std::max(report.size(), output_length_));
    OVERLAPPED overlapped{};
    overlapped.hEvent = write_event_;
    ResetEvent(write_event_);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) return false;
        if (WaitForSingleObject(write_event_, 1000) != WAIT_OBJECT_0) {
            CancelIo(handle_);
            (void)GetOverlappedResult(handle_, &overlapped, &written, TRUE);
            return false;
        }
        if (!GetOverlappedResult(handle_, &overlapped, &written, FALSE)) return false;
    }
    return written > 0;
}

bool HidDevice::feature(std::span<std::uint8_t> buffer) {
    return HidD_GetFeature(handle_, buffer.data(), static_cast<ULONG>(buffer.size())) != FALSE;
}

}  // namespace kelvoranth::bridge::windows
