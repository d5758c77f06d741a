#pragma once
// runner/console_run_script.h: the PowerShell replay script of a console run.
// Every outside text goes into the script as a single-quoted literal; a
// variable whose name cannot be written safely is left out with a comment.
// Any thread; pure functions apart from `script_profile_folder`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runner/console_run_record.h"

namespace kelvoranth::runner {

// A PowerShell expression whose value is `text`: "$env:USERPROFILE" or
// "($env:USERPROFILE + '<rest>')" when the text is the profile folder or lies
// under it (ASCII case ignored), else the text in single quotes. Every quote
// character that ends a PowerShell string (' and U+2018 to U+201B) is doubled.
[[nodiscard]] std::string powershell_literal(std::string_view text, std::optional<std::string_view> profile_folder);

// Whether `name` can stand in "${env:NAME}" and in a comment line: not empty,
// no "}", no backtick, no control character or line separator.
[[nodiscard]] bool is_script_safe_name(std::string_view name) noexcept;

// The script's text: comments, the variables, the folder, then the program
// with its output copied into the log path's `.terminal.log` sibling.
[[nodiscard]] std::string dev_run_script(const DevRunCommand& record, const std::filesystem::path& log,
                                         std::optional<std::string_view> profile_folder);

// The launcher's USERPROFILE when it is valid UTF-8 and at least 3 bytes
// long (a shorter one, such as "C:", would turn every path into a variable).
[[nodiscard]] std::optional<std::string> script_profile_folder();

}  // namespace kelvoranth::runner
