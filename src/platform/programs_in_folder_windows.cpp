// The program count on Windows: one PowerShell query, started without a
// console window, its standard output read whole. What to run and how to
// read its answer is shared code (programs_in_folder.cpp).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/programs_in_folder.h"
#include "platform/windows_strings.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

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

std::wstring_view variable_name(std::wstring_view entry) {
    // Entries such as "=C:=C:\games" keep their leading '=' in the name.
    return entry.substr(0, entry.find(L'=', 1));
}

int compare_names(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
}

// The inherited environment with the command's variables set on top, as the
// sorted, doubly terminated block CreateProcessW takes.
std::wstring environment_block(const std::vector<EnvPair>& added) {
    std::vector<std::wstring> entries;
    if (wchar_t* inherited = ::GetEnvironmentStringsW(); inherited != nullptr) {
        for (const wchar_t* at = inherited; *at != L'\0'; at += std::wcslen(at) + 1) entries.emplace_back(at);
        ::FreeEnvironmentStringsW(inherited);
    }
    for (const EnvPair& pair : added) {
        const std::wstring name = to_wide(pair.name);
        std::erase_if(entries, [&](const std::wstring& entry) {
            return compare_names(variable_name(entry), name) == CSTR_EQUAL;
        });
        entries.push_back(name + L"=" + to_wide(pair.value));
    }
    std::ranges::stable_sort(entries, [](const std::wstring& a, const std::wstring& b) {
        return compare_names(variable_name(a), variable_name(b)) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

UniqueHandle null_device(DWORD access, SECURITY_ATTRIBUTES& inheritable) {
    return UniqueHandle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct QueryAnswer {
    DWORD exit_code = 0;
    std::string output;
};

// Runs the command hidden, standard input and error on the null device,
// standard output on a pipe read to its end; only those three handles are
// handed down, so another thread's child cannot keep the pipe open. The
// error code of a failed start otherwise.
std::expected<QueryAnswer, DWORD> run_hidden(const ChildCommand& command) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return std::unexpected(::GetLastError());
    UniqueHandle output(read_end);
    UniqueHandle child_output(write_end);
    if (!::SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0)) return std::unexpected(::GetLastError());
    UniqueHandle child_input = null_device(GENERIC_READ, inheritable);
    UniqueHandle child_error = null_device(GENERIC_WRITE, inheritable);
    if (!child_input || !child_error) return std::unexpected(::GetLastError());

    std::array<HANDLE, 3> handed_down{child_input.get(), child_output.get(), child_error.get()};
    SIZE_T list_size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<std::byte> list_storage(list_size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) return std::unexpected(::GetLastError());
    struct ListGuard {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListGuard() { ::DeleteProcThreadAttributeList(list); }
    } list_guard{attributes};
    if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed_down.data(),
                                     sizeof(HANDLE) * handed_down.size(), nullptr, nullptr))
        return std::unexpected(::GetLastError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = child_input.get();
    startup.StartupInfo.hStdOutput = child_output.get();
    startup.StartupInfo.hStdError = child_error.get();
    startup.lpAttributeList = attributes;

    std::wstring line = to_wide(command_line_text(command));
    std::wstring environment = environment_block(command.added_environment);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                          environment.data(), nullptr, &startup.StartupInfo, &started))
        return std::unexpected(::GetLastError());
    ::CloseHandle(started.hThread);
    const UniqueHandle process(started.hProcess);
    // Our copy of the child's end closes here, so the read below ends when
    // the child (and whatever it started) lets go of its own.
    child_output.reset();

    QueryAnswer answer;
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (::ReadFile(output.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
        answer.output.append(buffer.data(), got);
    ::WaitForSingleObject(process.get(), INFINITE);
    if (!::GetExitCodeProcess(process.get(), &answer.exit_code)) return std::unexpected(::GetLastError());
    return answer;
}

}  // namespace

std::expected<std::uint32_t, std::string> count_programs_in_folder(const std::filesystem::path& folder) {
    const auto answer = run_hidden(program_count_command(folder));
    if (!answer) {
        const DWORD code = answer.error();
        return std::unexpected("could not start powershell: " + start_error_text(system_message(code), code));
    }
    if (answer->exit_code != 0)
        return std::unexpected("the program query ended with exit code " + std::to_string(answer->exit_code));
    const std::optional<std::uint32_t> count = parse_program_count(answer->output);
    if (!count) return std::unexpected(std::string("the program query printed no count"));
    return *count;
}

// Which program holds a folder is a Restart Manager question there; nothing
// asks it on Windows yet.
std::expected<std::vector<std::uint32_t>, std::string> processes_working_in(const std::filesystem::path&) {
    return std::unexpected(std::string("the programs working in a folder cannot be listed on this system"));
}

}  // namespace kelvoranth::platform
