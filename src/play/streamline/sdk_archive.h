#pragma once
// play/streamline/sdk_archive.h: the Streamline DLLs taken out of the SDK's
// archive. Private to the download; its thread only.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::play {

// Whether an archive entry's name (decoded, backslashes made slashes) is the
// SDK's copy of `file_name`: "bin/x64/{}" in any ASCII case, or ending in
// "/bin/x64/{}" in any ASCII case (a versioned top folder before it).
[[nodiscard]] bool is_sdk_entry_for(std::string_view entry_name, std::string_view file_name);

// Writes each of the eight files from the archive into `folder`, in order;
// the failure is the download's result sentence.
[[nodiscard]] std::expected<void, std::string> extract_streamline_files(const std::filesystem::path& archive,
                                                                        const std::filesystem::path& folder);

}  // namespace kelvoranth::play
