// Windows' administrator prompt behind `ElevationPrompt`: the shell's
// "runas" verb through ShellExecuteExW. What to ask for and how the answer
// reads is shared code (elevated_start.cpp); only the calls live here.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows_strings.h"
#include "runner/elevated_start.h"

namespace kelvoranth::runner {
namespace {

using platform::system_message;
using platform::to_wide;

class WindowsElevatedProcess final : public ElevatedProcess {
public:
    explicit WindowsElevatedProcess(HANDLE process) noexcept : process_(process) {}
    WindowsElevatedProcess(const WindowsElevatedProcess&) = delete;
    WindowsElevatedProcess& operator=(const WindowsElevatedProcess&) = delete;
    ~WindowsElevatedProcess() override { release(); }

    [[nodiscard]] std::uint32_t pid() const override { return GetProcessId(process_); }

    [[nodiscard]] std::optional<std::uint32_t> wait_for_exit() override {
        if (process_ == nullptr) return std::nullopt;
        // Its own result does not matter: the exit code tells whether it ended.
        (void)WaitForSingleObject(process_, INFINITE);
        DWORD exit_code = 0;
        const bool read = GetExitCodeProcess(process_, &exit_code) != FALSE;
        release();
        if (!read) return std::nullopt;
        return exit_code;
    }

private:
    void release() noexcept {
        if (process_ != nullptr) CloseHandle(process_);
        process_ = nullptr;
    }
    HANDLE process_;
};

class WindowsElevationPrompt final : public ElevationPrompt {
public:
    [[nodiscard]] PromptOutcome run(const PromptRequest& request) override {
        const std::wstring verb = to_wide(administrator_verb);
        const std::wstring file = request.program.wstring();
        const std::wstring parameters = to_wide(request.parameters);
        const std::optional<std::wstring> directory =
            request.working_dir ? std::optional<std::wstring>(request.working_dir->wstring()) : std::nullopt;

        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
        info.hwnd = nullptr;
        info.lpVerb = verb.c_str();
        info.lpFile = file.c_str();
        info.lpParameters = parameters.c_str();
        info.lpDirectory = directory ? directory->c_str() : nullptr;
        info.nShow = SW_SHOWNORMAL;

        // The shell may run the prompt through COM objects that need an
        // apartment on this thread; held only around the call, not the wait.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const bool succeeded = ShellExecuteExW(&info) != FALSE;
        const DWORD last_error = GetLastError();
        if (SUCCEEDED(com)) CoUninitialize();

        PromptOutcome outcome;
        outcome.result = classify_prompt(succeeded, info.hProcess != nullptr, last_error);
        if (outcome.result == PromptResult::started) {
            outcome.process = std::make_unique<WindowsElevatedProcess>(info.hProcess);
        } else if (outcome.result == PromptResult::failed) {
            outcome.error_code = last_error;
            outcome.error_message = system_message(last_error);
        }
        return outcome;
    }
};

}  // namespace

ElevationPrompt& windows_elevation_prompt() {
    static WindowsElevationPrompt prompt;
    return prompt;
}

}  // namespace kelvoranth::runner
