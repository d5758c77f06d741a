#pragma once
// zip/libzip_handles.h: single owners of libzip's handles, for every module
// that reads or writes archives through libzip. Any thread (a handle is used
// by one thread at a time).

#include <zip.h>

#include <memory>

namespace kelvoranth::zip {

template <auto Free>
struct FreeWith {
    void operator()(auto* handle) const noexcept { Free(handle); }
};

// Discarding drops unsaved changes; writing an archive is `zip_close`'s job.
using ArchivePtr = std::unique_ptr<zip_t, FreeWith<zip_discard>>;
using EntryPtr = std::unique_ptr<zip_file_t, FreeWith<zip_fclose>>;
// Frees one reference: an archive opened from a source holds another.
using SourcePtr = std::unique_ptr<zip_source_t, FreeWith<zip_source_free>>;

}  // namespace kelvoranth::zip
