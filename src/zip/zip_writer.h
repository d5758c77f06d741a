#pragma once
// zip/zip_writer.h: a ZIP archive built in memory through libzip, for
// archives small enough to hold whole (the caller bounds their size). Every
// entry is a file, compressed with deflate and stamped 1980-01-01 00:00:00,
// so the same files make the same bytes. One thread at a time.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "zip/zip_failure.h"

namespace kelvoranth::zip {

class MemoryZipWriter {
public:
    [[nodiscard]] static std::expected<MemoryZipWriter, ZipFailure> create();

    MemoryZipWriter(MemoryZipWriter&&) noexcept;
    MemoryZipWriter& operator=(MemoryZipWriter&&) noexcept;
    ~MemoryZipWriter();

    // `name` is the entry's full name, "/" between components.
    [[nodiscard]] std::expected<void, ZipFailure> add_file(std::string_view name, std::string contents);

    // The finished archive's bytes (central directory written); the writer
    // is spent afterwards. An archive without entries has no bytes at all.
    [[nodiscard]] std::expected<std::string, ZipFailure> finish();

private:
    struct State;
    explicit MemoryZipWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace kelvoranth::zip
