#pragma once
// records/replace_file.h: whole-file reads and writes of the records kept on
// disk. A write goes through a unique temporary file in the same folder,
// flushed to disk, then renamed over the old one, so a crash or a second
// writer never leaves a torn file. Any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::records {

// Writes `text` as `folder`/`name`. The temporary file is named `temp_stem`
// followed by a unique suffix and is removed again when a step fails. The
// error is the system's own explanation of the step that failed.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& folder, std::string_view name,
                                                            std::string_view temp_stem, std::string_view text);

// The bytes of a regular file, or none when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace kelvoranth::records
