#pragma once
// platform/signature_script.h: Windows PowerShell's answer about one file's
// Authenticode signature: the script's standard output as it wrote it, or why
// it could not be had. The script and its command are shared code (tested
// everywhere); only the start lives in windows.cpp. This system has no
// PowerShell: every call answers `not_available_text`. Any thread; blocks
// until PowerShell has ended.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/child_command.h"

namespace kelvoranth::platform {

struct SignatureRunFailure {
    enum class Kind : unsigned char { system_folder_unknown, not_run } kind = Kind::not_run;
    std::string text;  // the system's words, for `not_run`
};

// The variable that carries the file's path to the script.
inline constexpr std::string_view signed_file_variable = "KV_SIGNED_FILE";

// Prints "status:" and the status when the signature is not valid, else
// "signer:" and the signer's simple name. The path is read from the
// environment, never written into the script, so no file name can change
// what the script does.
[[nodiscard]] std::string_view signature_script() noexcept;

// powershell.exe under `system_root`, its switches, the script, and the file
// in `signed_file_variable`.
[[nodiscard]] ChildCommand signature_command(const std::filesystem::path& system_root, const std::filesystem::path& file);

// Reads SystemRoot and runs `signature_command` without a console window.
[[nodiscard]] std::expected<std::string, SignatureRunFailure> run_signature_script(const std::filesystem::path& file);

}  // namespace kelvoranth::platform
