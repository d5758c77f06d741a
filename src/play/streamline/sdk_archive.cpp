/*
 * Copies the wanted Streamline DLLs out of a downloaded zip into a folder.
 * extract_streamline_files opens the archive and goes through the full list of names; find_entry
 * locates the entry for a name, with is_sdk_entry_for deciding what matches, and copy_entry
 * streams it to disk. The first failure ends the extraction and leaves the files written before it
 * where they are, so the folder should be one the caller throws away, as the download does with
 * its work folder.
 */
#include "play/streamline/sdk_archive.h"

#include <fmt/format.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/handles.h"
#include "play/streamline/streamline_files.h"
#include "zip/entry_name.h"
#include "zip/libzip_handles.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using Failure = std::unexpected<std::string>;

constexpr std::size_t copy_buffer_bytes = 1024 * 1024;

// Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through intact.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
}

using platform::errno_text;
using FilePtr = platform::UniqueFile;

std::string zip_text(zip_error_t* error) { return zip_error_strerror(error); }

// The first entry, in archive order, that is the SDK's copy of the file.
std::optional<zip_uint64_t> find_entry(zip_t* archive, std::string_view file_name) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        // The bytes are asked for undecoded because entry_name_text does the decoding. An entry
        // without a name is skipped and does not end the search.
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (raw == nullptr) continue;
        if (is_sdk_entry_for(zip::entry_name_text(raw), file_name)) return static_cast<zip_uint64_t>(index);
    }
    return std::nullopt;
}

std::expected<void, std::string> copy_entry(zip_t* archive, zip_uint64_t index, std::string_view name,
                                            const fs::path& target) {
    const zip::EntryPtr entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return Failure(fmt::format("Could not read {} from the SDK: {}. Nothing was kept.", name,
                                   zip_text(zip_get_error(archive))));
    errno = 0;
    const FilePtr out(std::fopen(target.c_str(), "wb"));
    if (!out) return Failure(fmt::format("Could not write {}: {}. Nothing was kept.", name, errno_text(errno)));
    std::vector<char> buffer(copy_buffer_bytes);
    while (true) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0)
            return Failure(fmt::format("Could not write {}: {}. Nothing was kept.", name,
                                       zip_text(zip_file_get_error(entry.get()))));
        if (got == 0) break;
        // errno is cleared before the call so that a short write that sets no error is not
        // reported with the text of an older one.
        errno = 0;
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out.get()) != static_cast<std::size_t>(got))
            return Failure(fmt::format("Could not write {}: {}. Nothing was kept.", name, errno_text(errno)));
    }
    errno = 0;
    // The last bytes may still sit in stdio's buffer. Flushing here turns a full disk into a
    // failure sentence; the handle's own close on return could not report it.
    if (std::fflush(out.get()) != 0)
        return Failure(fmt::format("Could not write {}: {}. Nothing was kept.", name, errno_text(errno)));
    return {};
}

}  // namespace

// With "sl.common.dll" wanted, "SDK\Bin\x64\SL.Common.dll" becomes "sdk/bin/x64/sl.common.dll" and
// matches by its ending. The slash put before "bin" keeps "mybin/x64/sl.common.dll" out, and a
// deeper folder such as "bin/x64/other/" does not match either.
bool is_sdk_entry_for(std::string_view entry_name, std::string_view file_name) {
    std::string name(entry_name);
    for (char& c : name)
        if (c == '\\') c = '/';
    const std::string lowered = ascii_lowered(name);
    const std::string wanted = "bin/x64/" + ascii_lowered(file_name);
    return lowered == wanted || lowered.ends_with("/" + wanted);
}

std::expected<void, std::string> extract_streamline_files(const fs::path& archive_file, const fs::path& folder) {
    errno = 0;
    FilePtr file(std::fopen(archive_file.c_str(), "rb"));
    if (!file) return Failure(errno_text(errno));
    zip_error_t error;
    zip_error_init(&error);
    // The source takes the file: it closes it once the archive is gone.
    zip_source_t* source = zip_source_filep_create(file.get(), 0, -1, &error);
    // Without a source the file still belongs to `file`, which closes it on return; it is released
    // only after this check, so that it has one owner at a time.
    if (source == nullptr) {
        // The message is copied before zip_error_fini, which may free the text it points to.
        std::string text = zip_text(&error);
        zip_error_fini(&error);
        return Failure(fmt::format("Could not read the SDK: {}. Nothing was kept.", text));
    }
    (void)file.release();
    const zip::ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        std::string text = zip_text(&error);
        zip_error_fini(&error);
        zip_source_free(source);  // still ours when the open failed
        return Failure(fmt::format("Could not read the SDK: {}. Nothing was kept.", text));
    }
    zip_error_fini(&error);
    for (const std::string_view name : full_streamline_files()) {
        const std::optional<zip_uint64_t> index = find_entry(archive.get(), name);
        if (!index) return Failure(fmt::format("{} is not in the SDK: nothing kept.", name));
        if (auto copied = copy_entry(archive.get(), *index, name, folder / name); !copied) return copied;
    }
    return {};
}

}  // namespace kelvoranth::play
