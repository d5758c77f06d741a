// The bridge library's Windows side: the XInput exports over the shared
// rules, the one-time start, the system XInput loaded by its full path, and
// the scan and reader threads that turn PlayStation pads into virtual pads.
// The process-wide record is the library's own: a loaded library has no
// other place to keep its pads between the game's calls.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/export_rules.h"
#include "bridge/hid_windows.h"
#include "bridge/virtual_pad.h"

namespace kelvoranth::bridge::windows {
namespace {

// The toolchain's standard library has no std::mutex for Windows threads.
class SrwLock {
public:
    // The lower-case names let Hold and BasicVirtualPad use this as their lock type. An SRW lock
    // is not recursive: a thread that takes it twice waits for itself.
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

using Pad = BasicVirtualPad<SrwLock>;

// State shared by the game's calling threads, the scan thread and one reader thread per pad.
// `pads_lock` guards `pads` and `paths_lock` guards `active_paths`; the two are never held
// together here, so they need no order between them.
struct Bridge {
    INIT_ONCE started = INIT_ONCE_STATIC_INIT;
    // Kept apart from `started` because start_bridge itself loads the system library while
    // `started` is still being run.
    INIT_ONCE system_loaded = INIT_ONCE_STATIC_INIT;
    SystemXInput system;
    std::atomic<bool> enabled{true};
    // Bit n is set when the system's own XInput has a controller in slot n.
    std::atomic<std::uint8_t> real_pad_mask{0};
    SrwLock pads_lock;
    // Shared ownership lets a game call go on using a pad that its reader has just taken off the
    // list.
    std::vector<std::shared_ptr<Pad>> pads;
    SrwLock paths_lock;
    // Devices that already have a reader, so that a later scan pass does not open them a second
    // time.
    std::vector<std::wstring> active_paths;
};

// Constant initialization makes the record usable before any run-time initializer of the library
// has run.
constinit Bridge bridge;

template <class Function>
Function entry(HMODULE module, const char* name) {
    // The result is null when the module lacks the entry, so a pointer must be tested before it is
    // called.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Returns TRUE on failure too, which marks the load as done: it is tried once per process, and the
// entries then keep their initial values.
BOOL CALLBACK load_system_xinput(PINIT_ONCE, PVOID, PVOID*) {
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    // With too small a buffer the call returns the size it needs, so a length at or above the
    // buffer's size means the folder was not written.
    if (length == 0 || length >= folder.size()) return TRUE;
    // By full path only: the bare name would find this library again.
    const std::wstring path = std::wstring(folder.data(), length) + L"\\xinput1_4.dll";
    // The module is never freed, since the pointers taken from it are used until the process ends.
    const HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) return TRUE;
    SystemXInput& s = bridge.system;
    using S = SystemXInput;
    s.get_state = entry<decltype(S::get_state)>(module, "XInputGetState");
    s.set_state = entry<decltype(S::set_state)>(module, "XInputSetState");
    s.get_capabilities = entry<decltype(S::get_capabilities)>(module, "XInputGetCapabilities");
    s.enable = entry<decltype(S::enable)>(module, "XInputEnable");
    s.get_battery_information = entry<decltype(S::get_battery_information)>(module, "XInputGetBatteryInformation");
    s.get_keystroke = entry<decltype(S::get_keystroke)>(module, "XInputGetKeystroke");
    s.get_audio_device_ids = entry<decltype(S::get_audio_device_ids)>(module, "XInputGetAudioDeviceIds");
    // These entries are asked for by ordinal, as the system library exports them without names.
    s.get_state_ex = entry<decltype(S::get_state_ex)>(module, MAKEINTRESOURCEA(100));
    s.wait_for_guide_button = entry<decltype(S::wait_for_guide_button)>(module, MAKEINTRESOURCEA(101));
    s.cancel_guide_button_wait = entry<decltype(S::cancel_guide_button_wait)>(module, MAKEINTRESOURCEA(102));
    s.power_off_controller = entry<decltype(S::power_off_controller)>(module, MAKEINTRESOURCEA(103));
    s.get_base_bus_information = entry<decltype(S::get_base_bus_information)>(module, MAKEINTRESOURCEA(104));
    s.get_capabilities_ex = entry<decltype(S::get_capabilities_ex)>(module, MAKEINTRESOURCEA(108));
    return TRUE;
}

// Callers that arrive during the first load wait for it, so none sees a half-filled table.
const SystemXInput& system_xinput() {
    InitOnceExecuteOnce(&bridge.system_loaded, load_system_xinput, nullptr, nullptr);
    return bridge.system;
}

// The mask is put together locally and stored once, so readers never see a partial one.
// Controllers in slots 0 and 2 give 1 + 4 = 5; without a system get_state the mask is 0.
void refresh_real_pad_mask() {
    const auto get_state = system_xinput().get_state;
    std::uint8_t mask = 0;
    for (std::uint32_t slot = 0; get_state != nullptr && slot < 4; ++slot) {
        PadState state{};
        if (get_state(slot, &state) == xinput_success) mask |= static_cast<std::uint8_t>(1U << slot);
    }
    bridge.real_pad_mask.store(mask);
}

void name_thread(const wchar_t* name) {
    // Only newer systems can name threads; the name is a help for debuggers.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // Looked up at run time, because a direct import would stop the library from loading on
    // systems that lack the function.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    if (const auto set = entry<SetDescription>(kernel, "SetThreadDescription")) set(GetCurrentThread(), name);
}

// `dualshock4` is left untouched when the first test fails, so the caller must set it beforehand.
bool is_playstation_pad(const HidDeviceInfo& device, bool& dualshock4) {
    if (device.vendor_id != 0x054C || device.usage_page != 1 || device.usage != 5) return false;
    constexpr std::array<std::uint16_t, 3> dualshock4_ids{0x05C4, 0x09CC, 0x0BA0};
    constexpr std::array<std::uint16_t, 2> dualsense_ids{0x0CE6, 0x0DF2};
    dualshock4 = std::ranges::find(dualshock4_ids, device.product_id) != dualshock4_ids.end();
    return dualshock4 || std::ranges::find(dualsense_ids, device.product_id) != dualsense_ids.end();
}

// Everything one reader thread owns. It has its own copy of the path, because the scan's device
// list is filled anew on each pass.
struct Reader {
    std::unique_ptr<HidDevice> device;
    std::wstring path;
    PadKind kind;
};

void forget_path(const std::wstring& path) {
    Hold held(bridge.paths_lock);
    std::erase(bridge.active_paths, path);
}

// Runs for as long as the pad is connected: it lists the pad, loops over reads, and unlists the
// pad once a read fails.
void read_pad(Reader& reader) {
    if (!reader.kind.wired) {
        // Reading this feature report switches the pad to its full input report.
        std::array<std::uint8_t, 41> feature{};
        // The first byte names the report to fetch, and the length differs with it: 37 bytes for a
        // DualShock 4, 41 otherwise. The result is ignored, so the reading starts either way.
        feature[0] = reader.kind.dualshock4 ? 0x02 : 0x05;
        (void)reader.device->feature(std::span(feature).first(reader.kind.dualshock4 ? 37 : 41));
    }
    // Windows reads whole reports only: the buffer takes the device's own
    // report length when that is more than 128 bytes. Everything that could
    // fail for want of memory comes before the pad is listed.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(128, reader.device->input_length()));
    auto pad = std::make_shared<Pad>();
    {
        Hold held(bridge.pads_lock);
        bridge.pads.push_back(pad);
    }
    ReaderProgress progress;
    while (true) {
        std::size_t size = 0;
        // The 100 ms limit keeps the loop turning when the pad sends nothing, so waiting rumble
        // still goes out.
        const ReadResult result = reader.device->read(buffer, 100, size);
        if (result == ReadResult::failed) break;
        if (result == ReadResult::timed_out) {
            on_empty_read(*pad, progress);
        } else {
            on_report(*pad, progress, std::span<const std::uint8_t>(buffer).first(size), reader.kind);
        }
        // Runs after reports and timeouts alike. The outcome of the write goes back into
        // `progress`, which only this thread uses and which therefore needs no lock.
        if (const auto due = rumble_due(*pad, progress, bridge.enabled.load(), reader.kind))
            rumble_written(progress, due->wanted, reader.device->write(due->report.view()));
    }
    // Cleared before the pad leaves the list, so a game call that still holds the pad can see that
    // it is gone.
    pad->connected.store(false);
    {
        Hold held(bridge.pads_lock);
        std::erase(bridge.pads, pad);
    }
}

DWORD WINAPI reader_thread(LPVOID parameter) {
    // Takes over the Reader that start_reader released, so it is freed on every way out of the
    // thread.
    const std::unique_ptr<Reader> reader(static_cast<Reader*>(parameter));
    name_thread(L"pad-bridge reader");
    // An exception that left the thread function would end the whole game process.
    try {
        read_pad(*reader);
    } catch (...) {
        // Out of memory: this pad ends; the next scan pass may open it again.
    }
    const std::wstring path = reader->path;
    // The device is closed before its path is forgotten; in the other order a scan pass could open
    // it while the old handle is still in use.
    reader->device.reset();
    forget_path(path);
    return 0;
}

// Only the single scan thread calls this, so no other thread can add the same path between the
// check and the listing. The device is opened without the lock held.
void start_reader(const HidDeviceInfo& device, bool dualshock4) {
    {
        Hold held(bridge.paths_lock);
        if (std::ranges::find(bridge.active_paths, device.path) != bridge.active_paths.end()) return;
    }
    auto opened = std::make_unique<HidDevice>();
    if (!opened->open(device.path)) return;
    {
        Hold held(bridge.paths_lock);
        // Listed before the thread exists: a reader that ended at once would otherwise forget the
        // path first, and the late entry would block the pad for good.
        bridge.active_paths.push_back(device.path);
    }
    auto reader =
        std::make_unique<Reader>(Reader{std::move(opened), device.path, PadKind{dualshock4, !device.bluetooth}});
    // Ownership passes only once the thread exists. If creation fails, the unique_ptr still frees
    // the Reader and with it the device.
    const HANDLE thread = CreateThread(nullptr, 0, reader_thread, reader.get(), 0, nullptr);
    if (thread == nullptr) {
        forget_path(device.path);
        return;
    }
    (void)reader.release();  // the thread owns it now
    // Closing the handle does not stop the thread; it only gives up a reference nobody waits on.
    CloseHandle(thread);
}

DWORD WINAPI scan_pads(LPVOID) {
    name_thread(L"pad-bridge scan");
    std::vector<HidDeviceInfo> devices;
    while (true) {
        try {
            // Renewed on each pass, so virtual pads give way when a real controller appears and
            // can use its slot when it leaves.
            refresh_real_pad_mask();
            if (list_hid_devices(devices)) {
                for (const HidDeviceInfo& device : devices) {
                    bool dualshock4 = false;
                    if (is_playstation_pad(device, dualshock4)) start_reader(device, dualshock4);
                }
            }
        } catch (...) {
            // Out of memory: this pass is skipped.
        }
        // Outside the try block, so a pass that failed also waits instead of retrying at once.
        Sleep(750);
    }
}

// Runs inside the first exported call rather than while the library is being loaded, where loading
// another library or starting threads risks a deadlock on the loader lock.
BOOL CALLBACK start_bridge(PINIT_ONCE, PVOID, PVOID*) {
    // Pinned: the threads below run this library's code until the process ends.
    HMODULE self = nullptr;
    (void)GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                             reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&start_bridge)), &self);
    // Done here as well as in the scan, so the very first game call already knows which slots are
    // taken.
    refresh_real_pad_mask();
    if (const HANDLE thread = CreateThread(nullptr, 0, scan_pads, nullptr, 0, nullptr)) CloseHandle(thread);
    return TRUE;
}

// What ExportRules needs from the process. It holds no data of its own; its members all lead to
// the one `bridge` record.
struct Host {
    const SystemXInput& system() { return system_xinput(); }
    std::atomic<bool>& enabled() { return bridge.enabled; }
    std::shared_ptr<Pad> pad_for_slot(std::uint32_t slot) {
        // Read once, so the rank test and the lookup work from the same mask even if the scan
        // stores a new one meanwhile.
        const std::uint8_t mask = bridge.real_pad_mask.load();
        // A slot without a rank is answered before the lock is taken.
        if (!slot_rank(slot, mask)) return {};
        Hold held(bridge.pads_lock);
        return bridge::pad_for_slot(slot, mask, bridge.pads);
    }
};

using Rules = ExportRules<Host>;

// Simultaneous first calls wait here until start_bridge is done; later calls pass straight
// through.
Host& started_host() {
    InitOnceExecuteOnce(&bridge.started, start_bridge, nullptr, nullptr);
    static constinit Host host;
    return host;
}

}  // namespace
}  // namespace kelvoranth::bridge::windows

using kelvoranth::bridge::BatteryInformation;
using kelvoranth::bridge::Capabilities;
using kelvoranth::bridge::CapabilitiesEx;
using kelvoranth::bridge::Keystroke;
using kelvoranth::bridge::PadState;
using kelvoranth::bridge::Vibration;
using kelvoranth::bridge::windows::Rules;
using kelvoranth::bridge::windows::started_host;

// The launcher finds its own bridge by this text.
extern "C" const char KELVORANTH_PAD_BRIDGE[] = "KELVORANTH-PAD-BRIDGE/1";

extern "C" {

// The exports only forward to Rules. Each obtains its host through started_host, so whichever one
// the game calls first starts the bridge.
std::uint32_t XInputGetState(std::uint32_t user, PadState* state) {
    return Rules::get_state(started_host(), user, state);
}
std::uint32_t XInputSetState(std::uint32_t user, Vibration* vibration) {
    return Rules::set_state(started_host(), user, vibration);
}
std::uint32_t XInputGetCapabilities(std::uint32_t user, std::uint32_t flags, Capabilities* out) {
    return Rules::get_capabilities(started_host(), user, flags, out);
}
void XInputEnable(int enable) { Rules::enable(started_host(), enable); }
std::uint32_t XInputGetBatteryInformation(std::uint32_t user, std::uint8_t device_type, BatteryInformation* out) {
    return Rules::get_battery_information(started_host(), user, device_type, out);
}
std::uint32_t XInputGetKeystroke(std::uint32_t user, std::uint32_t reserved, Keystroke* out) {
    return Rules::get_keystroke(started_host(), user, reserved, out);
}
std::uint32_t XInputGetAudioDeviceIds(std::uint32_t user, wchar_t* render_id, unsigned* render_count,
                                      wchar_t* capture_id, unsigned* capture_count) {
    return Rules::get_audio_device_ids(started_host(), user, render_id, render_count, capture_id, capture_count);
}
// The PadBridge entries go through the same rules and host as the XInput ones, so they see the
// same pads and the same enabled flag.
std::uint32_t PadBridgeGetStateEx(std::uint32_t user, PadState* state) {
    return Rules::get_state_ex(started_host(), user, state);
}
std::uint32_t PadBridgeWaitForGuideButton(std::uint32_t user, std::uint32_t flags, void* wait) {
    return Rules::wait_for_guide_button(started_host(), user, flags, wait);
}
std::uint32_t PadBridgeCancelGuideButtonWait(std::uint32_t user) {
    return Rules::cancel_guide_button_wait(started_host(), user);
}
std::uint32_t PadBridgePowerOffController(std::uint32_t user) {
    return Rules::power_off_controller(started_host(), user);
}
std::uint32_t PadBridgeGetBaseBusInformation(std::uint32_t user, void* bus) {
    return Rules::get_base_bus_information(started_host(), user, bus);
}
std::uint32_t PadBridgeGetCapabilitiesEx(std::uint32_t a, std::uint32_t user, std::uint32_t flags, CapabilitiesEx* out) {
    return Rules::get_capabilities_ex(started_host(), a, user, flags, out);
}

}  // extern "C"
