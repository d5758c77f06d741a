#pragma once
// platform/pc_probe_script.h: the PowerShell script that gathers the PC
// facts on Windows, and its encoding for "-EncodedCommand" (UTF-16LE bytes
// in Base64). Shared code, so the encoding is built and tested everywhere.
// Any thread; pure.

#include <string>
#include <string_view>

namespace kelvoranth::platform {

// The script: plain ASCII, lines ended by a line feed only, beginning and
// ending with one. It prints one compact JSON object with the keys "gpus",
// "adapters", "ram", "installed", "cpu", "cpu_cores", "build", "version",
// "drivers" in this order.
[[nodiscard]] std::string_view pc_probe_script() noexcept;

// UTF-8 text as UTF-16LE bytes, low byte first; characters above the Basic
// Multilingual Plane as surrogate pairs, an ill-formed byte as U+FFFD.
[[nodiscard]] std::string script_utf16le_bytes(std::string_view text = pc_probe_script());

// Standard Base64 (RFC 4648 alphabet) with "=" padding, without line breaks.
[[nodiscard]] std::string base64_encode(std::string_view bytes);

// The argument that follows "-EncodedCommand": made anew on every call.
[[nodiscard]] std::string encoded_probe_command();

}  // namespace kelvoranth::platform
