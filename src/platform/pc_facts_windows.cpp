// The PC facts on Windows: the probe script run through Windows PowerShell,
// its standard output taken whole; the commit figures from the system's
// performance information.
#include "platform/pc_facts.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>

#include <array>
#include <chrono>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/env.h"
#include "platform/pc_probe_script.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto probe_time_limit = 8s;
constexpr auto poll_interval = 50ms;

class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    [[nodiscard]] HANDLE get() const noexcept { return handle_; }
    [[nodiscard]] explicit operator bool() const noexcept { return handle_ != nullptr; }
    void reset(HANDLE handle = nullptr) noexcept {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// The System32 copy when it is there as a file; else the bare name, which
// the process start finds by its usual search.
std::wstring powershell_program() {
    const std::optional<std::string> system_root = env_var("SystemRoot");
    const fs::path root = system_root ? path_from_utf8(*system_root) : fs::path(L"C:\\Windows");
    const fs::path program = root / L"System32" / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
    std::error_code ec;
    if (fs::is_regular_file(program, ec)) return program.native();
    return L"powershell.exe";
}

std::wstring command_line(const std::wstring& program) {
    // A Windows path holds no double quote, so quoting it whole is enough;
    // the other arguments hold no space.
    const std::string encoded = encoded_probe_command();  // Base64: ASCII only
    return L"\"" + program + L"\" -NoLogo -NoProfile -NonInteractive -EncodedCommand " +
           std::wstring(encoded.begin(), encoded.end());
}

UniqueHandle null_device(DWORD access, SECURITY_ATTRIBUTES& inheritable) {
    return UniqueHandle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct Child {
    UniqueHandle process;
    UniqueHandle output;  // read end of the child's standard output
};

// Starts PowerShell with no window, standard input and error on the null
// device and standard output on a pipe. Only those three handles are handed
// down, so a child started by another thread at the same moment cannot
// inherit the pipe and keep it open.
std::optional<Child> start_powershell() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return std::nullopt;
    UniqueHandle output(read_end);
    UniqueHandle child_output(write_end);
    if (!::SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0)) return std::nullopt;
    UniqueHandle child_input = null_device(GENERIC_READ, inheritable);
    UniqueHandle child_error = null_device(GENERIC_WRITE, inheritable);
    if (!child_input || !child_error) return std::nullopt;

    std::array<HANDLE, 3> handed_down{child_input.get(), child_output.get(), child_error.get()};
    SIZE_T list_size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<std::byte> list_storage(list_size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) return std::nullopt;
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListGuard() { ::DeleteProcThreadAttributeList(list); }
    } list_guard{attributes};
    if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed_down.data(),
                                     sizeof(HANDLE) * handed_down.size(), nullptr, nullptr)) {
        return std::nullopt;
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = child_input.get();
    startup.StartupInfo.hStdOutput = child_output.get();
    startup.StartupInfo.hStdError = child_error.get();
    startup.lpAttributeList = attributes;

    std::wstring line = command_line(powershell_program());
    PROCESS_INFORMATION started{};
    // Environment and working folder are inherited unchanged (null).
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                          nullptr, nullptr, &startup.StartupInfo, &started)) {
        return std::nullopt;
    }
    ::CloseHandle(started.hThread);
    // The parent's copies of the child's ends close here, so the pipe ends
    // when the child (and whatever it started) closes its own.
    return Child{UniqueHandle(started.hProcess), std::move(output)};
}

// The output reader: the pipe read to its end (what was read is kept when a
// read fails), closed, and the text returned; not UTF-8 gives an empty text.
std::string read_probe_output(UniqueHandle pipe) {
    std::string bytes;
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (::ReadFile(pipe.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        bytes.append(buffer.data(), got);
    }
    pipe.reset();
    if (!is_valid_utf8(bytes)) return {};
    return bytes;
}

void end_child(const UniqueHandle& process) {
    // Errors of either call are of no use: the probe gives up either way.
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), INFINITE);
}

enum class ChildEnd { ended, give_up };

ChildEnd wait_for_child(const UniqueHandle& process) {
    const auto started = clock().steady_now();
    for (;;) {
        const DWORD state = ::WaitForSingleObject(process.get(), 0);
        if (state == WAIT_OBJECT_0) {
            // The exit code is read, not judged: whatever was printed is used.
            DWORD exit_code = 0;
            return ::GetExitCodeProcess(process.get(), &exit_code) ? ChildEnd::ended : ChildEnd::give_up;
        }
        if (state != WAIT_TIMEOUT) return ChildEnd::give_up;
        if (clock().steady_now() - started >= probe_time_limit) return ChildEnd::give_up;
        clock().sleep_for(poll_interval);
    }
}

}  // namespace

std::string probe_pc_facts() {
    std::optional<Child> child = start_powershell();
    if (!child) return {};

    std::promise<std::string> promise;
    std::future<std::string> output = promise.get_future();
    std::thread reader;
    try {
        reader = std::thread([pipe = std::move(child->output), promise = std::move(promise)]() mutable {
            try {
                promise.set_value(read_probe_output(std::move(pipe)));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        });
    } catch (const std::system_error&) {
        end_child(child->process);
        return {};
    }

    if (wait_for_child(child->process) == ChildEnd::give_up) {
        end_child(child->process);
        child->process.reset();
        // The reader ends by itself once the pipe closes; nobody waits for it.
        reader.detach();
        return {};
    }
    reader.join();
    try {
        return output.get();
    } catch (...) {
        return {};
    }
}

std::optional<CommitMemory> commit_memory() {
    PERFORMANCE_INFORMATION info{};
    info.cb = sizeof info;
    if (!::GetPerformanceInfo(&info, sizeof info) || info.CommitLimit == 0 || info.PageSize == 0) return std::nullopt;
    const auto page = static_cast<double>(info.PageSize);
    return CommitMemory{static_cast<double>(info.CommitLimit) * page, static_cast<double>(info.CommitTotal) * page};
}

}  // namespace kelvoranth::platform
