/*
 * Builds an archive in a memory buffer: create opens the empty buffer as an archive, add_file
 * hands over one entry after another, and finish closes the archive and copies the buffer out.
 * Compression waits for that close, so the contents stay in the shared State until then. A
 * successful finish leaves the archive handle empty, and a later add_file or finish then answers
 * ZIP_ER_ZIPCLOSED.
 */
#include "zip/zip_writer.h"

#include <deque>

#include "zip/libzip_handles.h"

namespace kelvoranth::zip {
namespace {

// MS-DOS date 1980-01-01 (day 1, month 1, year 0) and time 00:00:00.
constexpr zip_uint16_t dos_time_midnight = 0;
// The day fills bits 0 to 4, the month bits 5 to 8 and the years since 1980 the bits above, so
// this is 32 for January plus 1 for the first day: 33.
constexpr zip_uint16_t dos_date_1980_01_01 = (1 << 5) | 1;

std::unexpected<ZipFailure> failed(zip_error_t* error) { return std::unexpected(failure_of(*error)); }

}  // namespace

struct MemoryZipWriter::State {
    // The archive reads the contents only when it is closed, so they live
    // here until then; a deque never moves what it already holds.
    std::deque<std::string> contents;
    SourcePtr buffer;
    ArchivePtr archive;  // declared last: gone before the contents it reads
};

MemoryZipWriter::MemoryZipWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
MemoryZipWriter::MemoryZipWriter(MemoryZipWriter&&) noexcept = default;
MemoryZipWriter& MemoryZipWriter::operator=(MemoryZipWriter&&) noexcept = default;
MemoryZipWriter::~MemoryZipWriter() = default;

std::expected<MemoryZipWriter, ZipFailure> MemoryZipWriter::create() {
    auto state = std::make_unique<State>();
    zip_error_t error;
    zip_error_init(&error);
    state->buffer.reset(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!state->buffer) {
        auto failure = failed(&error);
        zip_error_fini(&error);
        return failure;
    }
    // One reference for the archive, which frees it when it closes, and ours
    // to read the bytes back afterwards.
    zip_source_keep(state->buffer.get());
    state->archive.reset(zip_open_from_source(state->buffer.get(), ZIP_TRUNCATE, &error));
    if (!state->archive) {
        zip_source_free(state->buffer.get());  // the archive's reference, never taken
        auto failure = failed(&error);
        zip_error_fini(&error);
        return failure;
    }
    zip_error_fini(&error);
    return MemoryZipWriter(std::move(state));
}

std::expected<void, ZipFailure> MemoryZipWriter::add_file(std::string_view name, std::string contents) {
    zip_t* archive = state_->archive.get();
    if (archive == nullptr) return std::unexpected(failure_of_code(ZIP_ER_ZIPCLOSED));
    // Stored before the source is made, because the source keeps only a pointer into this string.
    // A short string holds its characters inside itself, so moving it afterwards would leave that
    // pointer dangling.
    const std::string& kept = state_->contents.emplace_back(std::move(contents));
    zip_source_t* source = zip_source_buffer(archive, kept.data(), kept.size(), 0);
    if (source == nullptr) return failed(zip_get_error(archive));
    const std::string entry_name(name);
    const zip_int64_t index = zip_file_add(archive, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        return failed(zip_get_error(archive));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(archive, at, dos_time_midnight, dos_date_1980_01_01, 0) != 0)
        return failed(zip_get_error(archive));
    return {};
}

std::expected<std::string, ZipFailure> MemoryZipWriter::finish() {
    zip_t* archive = state_->archive.get();
    if (archive == nullptr) return std::unexpected(failure_of_code(ZIP_ER_ZIPCLOSED));
    // The entries are read and compressed here, so an error in their contents can surface this
    // late. On failure libzip leaves the archive open and state_ still owns it.
    if (zip_close(archive) != 0) return failed(zip_get_error(archive));
    (void)state_->archive.release();  // closed archives free themselves

    zip_source_t* buffer = state_->buffer.get();
    zip_stat_t facts;
    zip_stat_init(&facts);
    std::string bytes;
    // Only a hint that spares regrowing: the loop below reads to the end whether or not the size
    // is known.
    if (zip_source_stat(buffer, &facts) == 0 && (facts.valid & ZIP_STAT_SIZE)) bytes.reserve(facts.size);
    if (zip_source_open(buffer) != 0) return failed(zip_source_error(buffer));
    char chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
        if (got < 0) {
            auto failure = failed(zip_source_error(buffer));
            zip_source_close(buffer);
            return failure;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    zip_source_close(buffer);
    state_->contents.clear();
    return bytes;
}

}  // namespace kelvoranth::zip
