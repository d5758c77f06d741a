#pragma once
// platform/windows_strings.h (Windows only): the two conversions every
// Windows file of ours needs at the system-call boundary. Any thread.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/utf8_text.h"

namespace kelvoranth::platform {

// UTF-16 for the wide calls (std::wstring keeps its terminating zero).
inline std::wstring to_wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// The system's own words for an error code.
inline std::string system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message = length == 0 ? std::string("unknown error") : lossy_utf16({buffer, length});
    if (buffer != nullptr) LocalFree(buffer);
    return message;
}

}  // namespace kelvoranth::platform
