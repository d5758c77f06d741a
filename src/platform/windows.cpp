// The Windows system calls behind platform/build_env.h, the folder stop and
// the signature check: starting vswhere, cmd, reg, setup programs and
// PowerShell. What to run and
// how to read the answers is shared code (build_env_logic.h, windows_texts.h);
// only the starting lives here.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/build_env.h"
#include "platform/build_env_logic.h"
#include "platform/child_command.h"
#include "platform/env.h"
#include "platform/keyboard_hook.h"
#include "platform/signature_script.h"
#include "platform/stop_programs.h"
#include "platform/utf8_text.h"
#include "platform/windows_strings.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::wstring_view variable_name(std::wstring_view entry) {
    // Entries such as "=C:=C:\games" keep their leading '=' in the name.
    return entry.substr(0, entry.find(L'=', 1));
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The inherited environment with `added` set on top, as the sorted, doubly
// terminated block CreateProcessW takes. Empty when nothing is added, so the
// child simply inherits.
std::wstring environment_block(const std::vector<EnvPair>& added) {
    if (added.empty()) return {};
    std::vector<std::wstring> entries;
    if (wchar_t* inherited = GetEnvironmentStringsW(); inherited != nullptr) {
        for (const wchar_t* at = inherited; *at != L'\0'; at += std::wcslen(at) + 1) entries.emplace_back(at);
        FreeEnvironmentStringsW(inherited);
    }
    for (const EnvPair& pair : added) {
        const std::wstring name = to_wide(pair.name);
        std::erase_if(entries, [&](const std::wstring& entry) { return same_name(variable_name(entry), name); });
        entries.push_back(name + L"=" + to_wide(pair.value));
    }
    std::ranges::stable_sort(entries, [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view x = variable_name(a), y = variable_name(b);
        return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
               CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

struct Started {
    UniqueHandle process;
};

struct Redirect {
    HANDLE input;
    HANDLE output;
    HANDLE error;
};

// Starts the command; the error code of the failed start otherwise. Without
// `redirect` the child inherits no handles and keeps our console's.
std::expected<Started, DWORD> start(const ChildCommand& command, DWORD flags, std::optional<Redirect> redirect) {
    std::wstring line = to_wide(command_line_text(command));
    std::wstring environment = environment_block(command.added_environment);
    void* environment_arg = environment.empty() ? nullptr : environment.data();
    flags |= CREATE_UNICODE_ENVIRONMENT;
    PROCESS_INFORMATION info{};

    if (!redirect) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, environment_arg, nullptr, &startup,
                            &info))
            return std::unexpected(GetLastError());
    } else {
        // Only the standard handles are inherited, so a pipe of another
        // thread's child never stays open in this one. The list must not
        // name a handle twice, or the start fails.
        std::vector<HANDLE> handles{redirect->input};
        for (HANDLE handle : {redirect->output, redirect->error})
            if (std::ranges::find(handles, handle) == handles.end()) handles.push_back(handle);
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<unsigned char> storage(size);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return std::unexpected(GetLastError());
        const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                                      handles.size() * sizeof(HANDLE), nullptr, nullptr);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = redirect->input;
        startup.StartupInfo.hStdOutput = redirect->output;
        startup.StartupInfo.hStdError = redirect->error;
        startup.lpAttributeList = attributes;
        const bool created =
            listed && CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags | EXTENDED_STARTUPINFO_PRESENT,
                                     environment_arg, nullptr, &startup.StartupInfo, &info);
        const DWORD error = GetLastError();
        DeleteProcThreadAttributeList(attributes);
        if (!created) return std::unexpected(error);
    }
    CloseHandle(info.hThread);
    return Started{UniqueHandle(info.hProcess)};
}

DWORD wait_for_exit(const Started& started) {
    WaitForSingleObject(started.process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.process.get(), &code);
    return code;
}

UniqueHandle open_null_device() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return UniqueHandle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr));
}

// No console window; standard input and error on the null device; standard
// output read to its end before the wait.
std::optional<ChildOutput> run_captured(const ChildCommand& command) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return std::nullopt;
    UniqueHandle reader(read_end);
    UniqueHandle writer(write_end);
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    const UniqueHandle null_device = open_null_device();
    if (null_device.get() == INVALID_HANDLE_VALUE) return std::nullopt;

    auto started = start(command, CREATE_NO_WINDOW, Redirect{null_device.get(), write_end, null_device.get()});
    writer.reset();  // our copy: the read below ends when the child's closes
    if (!started) return std::nullopt;

    ChildOutput output;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(read_end, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        output.standard_output.append(chunk, got);
    output.exit_code = wait_for_exit(*started);
    return output;
}

// PowerShell and setup programs keep the console handles they inherit.
std::expected<std::uint32_t, DWORD> run_waiting(const ChildCommand& command, DWORD flags) {
    auto started = start(command, flags, std::nullopt);
    if (!started) return std::unexpected(started.error());
    return wait_for_exit(*started);
}

}  // namespace

std::vector<std::string> missing_msvc_parts() { return missing_msvc_parts(run_captured, process_msvc_env_slot()); }
std::optional<BuildEnvironment> msvc_env() { return process_msvc_env_slot().get(run_captured); }
void reset_msvc_env_cache() { process_msvc_env_slot().reset(); }
std::vector<std::filesystem::path> find_visual_studio_installs() { return find_visual_studio_installs(run_captured); }
std::vector<std::string> windows_sdk_versions() { return windows_sdk_versions(run_captured); }
std::optional<InstallerCommand> build_tools_installer_command() { return build_tools_installer_command(run_captured); }

SetupResult run_setup_elevated(const std::string& program, const std::string& arguments) {
    const auto direct = run_waiting(direct_setup_command(program, arguments), 0);
    if (direct) return *direct;
    if (direct.error() != error_elevation_required)
        return std::unexpected(start_error_text(system_message(direct.error()), direct.error()));
    const auto elevated = run_waiting(elevated_setup_command(program, arguments), CREATE_NO_WINDOW);
    if (elevated) return *elevated;
    return std::unexpected(start_error_text(system_message(elevated.error()), elevated.error()));
}

std::expected<std::string, SignatureRunFailure> run_signature_script(const std::filesystem::path& file) {
    const std::optional<std::string> system_root = env_var("SystemRoot");
    if (!system_root) return std::unexpected(SignatureRunFailure{SignatureRunFailure::Kind::system_folder_unknown, {}});
    std::optional<ChildOutput> output = run_captured(signature_command(path_from_utf8(*system_root), file));
    if (!output)
        return std::unexpected(SignatureRunFailure{SignatureRunFailure::Kind::not_run, system_message(GetLastError())});
    return std::move(output->standard_output);
}

// Reports nothing: no PowerShell and no programs to stop end the same way.
void stop_programs_in_folder(const std::filesystem::path& folder) {
    (void)run_waiting(stop_programs_command(folder), CREATE_NO_WINDOW);
}

namespace {

// The hook procedure has no argument of its own, and runs on the thread that
// set the hook: the handler lives there.
thread_local std::function<bool(const KeyboardEvent&)>* keyboard_handler = nullptr;

LRESULT CALLBACK low_level_keyboard(int code, WPARAM message, LPARAM data) {
    if (code >= 0 && keyboard_handler != nullptr) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
        if (down || up) {
            const KeyboardEvent key{static_cast<std::uint16_t>(event->vkCode), down,
                                    (event->flags & LLKHF_INJECTED) != 0};
            bool swallow = false;
            try {
                swallow = (*keyboard_handler)(key);
            } catch (...) {
                // A failing decision lets the key through rather than losing it.
            }
            if (swallow) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace

std::expected<void, std::string> start_keyboard_hook(std::function<bool(const KeyboardEvent&)> on_key) {
    try {
        std::thread([handler = std::move(on_key)]() mutable {
            keyboard_handler = &handler;
            // Never removed: the hook lives as long as the process.
            if (SetWindowsHookExW(WH_KEYBOARD_LL, low_level_keyboard, GetModuleHandleW(nullptr), 0) == nullptr) return;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            }
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

std::optional<std::string> foreground_program_path() {
    const HWND window = GetForegroundWindow();
    if (window == nullptr) return std::nullopt;
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
    if (!process) return std::nullopt;
    wchar_t buffer[1024];
    DWORD size = 1024;
    if (!QueryFullProcessImageNameW(process.get(), 0, buffer, &size)) return std::nullopt;
    return lossy_utf16({buffer, size});
}

void inject_key(std::uint16_t key, bool release, bool extended) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

}  // namespace kelvoranth::platform
