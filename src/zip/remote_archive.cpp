/*
 * Lists and unpacks a ZIP through libzip without a local copy, by giving libzip a source whose
 * callback reads a `RangedRemoteFile`. `open` builds the source, lets libzip read the central
 * directory and copies out names and sizes; `read` then unpacks one entry by its index. Both lead
 * back into `State::on_command`, which moves the shared file position and keeps the last error
 * text.
 */
#include "zip/remote_archive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>

#include "zip/entry_name.h"
#include "zip/libzip_handles.h"

namespace kelvoranth::zip {

// Lives on the heap because libzip holds its raw address as callback data. Moving a
// `RemoteArchive` moves only the pointer to it, so that address stays good.
struct RemoteArchive::State {
    explicit State(RangedRemoteFile& remote) : file(remote) { zip_error_init(&error); }
    ~State() {
        archive.reset();  // its source calls back into this state until it is gone
        zip_error_fini(&error);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Held by reference, so the remote file must outlive the archive and stay where it is.
    RangedRemoteFile& file;
    zip_error_t error{};
    // The reader's own text for the last failed read or seek: libzip keeps
    // only a code, and "too many range requests" says more than "Read error".
    std::string failure;
    ArchivePtr archive;

    // Records the failure twice: a code for libzip to ask for through `ZIP_SOURCE_ERROR`, and the
    // full text for `failure_or`. The -1 tells libzip that the command failed.
    zip_int64_t fail(int code, std::string text) {
        failure = std::move(text);
        zip_error_set(&error, code, EIO);
        return -1;
    }

    [[nodiscard]] std::string failure_or(const char* library_text) const {
        return failure.empty() ? std::string(library_text) : failure;
    }

    zip_int64_t on_command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN: {
                const auto moved = file.seek(0, SeekFrom::start);
                return moved ? 0 : fail(ZIP_ER_SEEK, moved.error());
            }
            case ZIP_SOURCE_READ: {
                // The result is a signed count, so the request is capped at the largest value it
                // can report.
                const auto count =
                    static_cast<std::size_t>(std::min<zip_uint64_t>(length, std::numeric_limits<zip_int64_t>::max()));
                const auto got = file.read(std::span(static_cast<char*>(data), count));
                return got ? static_cast<zip_int64_t>(*got) : fail(ZIP_ER_READ, got.error());
            }
            // Nothing is freed here: the state belongs to the `RemoteArchive` and the file to the
            // caller.
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE: return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (stat == nullptr) return -1;
                zip_stat_init(stat);
                stat->size = file.size();
                stat->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_SEEK: {
                auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error);
                if (args == nullptr) return -1;
                // Any other `whence` value counts as a seek from the start.
                const SeekFrom from = args->whence == SEEK_CUR   ? SeekFrom::current
                                      : args->whence == SEEK_END ? SeekFrom::end
                                                                 : SeekFrom::start;
                const auto moved = file.seek(args->offset, from);
                return moved ? 0 : fail(ZIP_ER_INVAL, moved.error());
            }
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(
                    std::min<std::uint64_t>(file.position(), std::numeric_limits<zip_int64_t>::max()));
            case ZIP_SOURCE_SUPPORTS:
                // Open, read, close, stat, error and free; seek, tell and this question.
                return ZIP_SOURCE_SUPPORTS_SEEKABLE;
            default: zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<State*>(self)->on_command(data, length, command);
    }
};

RemoteArchive::RemoteArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where `State` is complete, because destroying the `unique_ptr` needs its full
// definition.
RemoteArchive::RemoteArchive(RemoteArchive&&) noexcept = default;
RemoteArchive& RemoteArchive::operator=(RemoteArchive&&) noexcept = default;
RemoteArchive::~RemoteArchive() = default;

std::expected<RemoteArchive, std::string> RemoteArchive::open(RangedRemoteFile& file) {
    // libzip takes an empty file for an empty archive; a file too short for
    // the end record is no archive at all.
    constexpr std::uint64_t end_record_size = 22;
    if (file.size() < end_record_size) return std::unexpected(std::string("Not a zip archive"));
    auto state = std::make_unique<State>(file);
    zip_error_t error;
    zip_error_init(&error);
    // Declared after `state`, so on an early return the source is freed first and its last
    // callback still finds the state alive.
    SourcePtr source(zip_source_function_create(&State::callback, state.get(), &error));
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(text));
    }
    state->archive.reset(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!state->archive) {
        // The text is copied into a string before `zip_error_fini` releases the error it came
        // from.
        std::string text = state->failure_or(zip_error_strerror(&error));
        zip_error_fini(&error);
        return std::unexpected(std::move(text));
    }
    zip_error_fini(&error);
    (void)source.release();  // the archive owns it now

    RemoteArchive archive(std::move(state));
    zip_t* handle = archive.state_->archive.get();
    const zip_int64_t count = zip_get_num_entries(handle, 0);
    archive.entries_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto entry = static_cast<zip_uint64_t>(index);
        const char* raw = zip_get_name(handle, entry, ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool has_size = zip_stat_index(handle, entry, ZIP_FL_ENC_RAW, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
        // An entry is added even when its name or size cannot be read, so positions in `entries_`
        // stay equal to libzip's indexes, which `read` expects. A size of 0 can therefore also
        // mean unknown.
        archive.entries_.push_back({raw == nullptr ? std::string() : entry_name_text(raw), has_size ? stat.size : 0});
    }
    return archive;
}

std::expected<std::string, std::string> RemoteArchive::read(std::size_t index, std::uint64_t cap) {
    State& state = *state_;
    // Without this, text left from an earlier failed read would be reported for a new error that
    // came from libzip itself.
    state.failure.clear();
    zip_t* handle = state.archive.get();
    EntryPtr entry(zip_fopen_index(handle, index, 0));
    if (!entry) return std::unexpected(state.failure_or(zip_strerror(handle)));
    std::string contents;
    std::array<char, 16384> buffer{};
    // Reaching the cap is not an error, so a result of exactly `cap` bytes may be only the
    // beginning of the entry. With a cap of 20,000 and full reads, the first pass asks for 16,384
    // bytes and the second for 3,616.
    while (contents.size() < cap) {
        const auto wanted = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), cap - contents.size()));
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), wanted);
        if (got < 0) return std::unexpected(state.failure_or(zip_file_strerror(entry.get())));
        if (got == 0) break;
        contents.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return contents;
}

}  // namespace kelvoranth::zip
