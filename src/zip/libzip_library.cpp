// The libzip functions the program calls, each opening the library on its
// first call and then calling its own function. Linking libzip would load it,
// and the compression and crypto libraries it needs, at every start of the
// program, the command line's quick answers included, though most starts never
// read or write an archive.
#include <zip.h>

#include "platform/required_library.h"

namespace {

// The library's name by its ABI version, as Linux distributions ship it.
constexpr const char* library_name = "libzip.so.4";

// Opened once, from whichever thread calls first, and never closed.
void* libzip() {
    // Initialisation of a local static is thread-safe: if two threads arrive together, one opens
    // the library while the other waits, and both get the same handle. Later calls only read it.
    static void* const library = kelvoranth::platform::open_required_library(library_name, "the ZIP library");
    return library;
}

}  // namespace

// Takes the bare function name, so one word selects both the library's symbol and its type from
// `zip.h`. Calling the function by its plain name inside a wrapper would reach the wrapper again
// and recurse without end.
#define KV_LIBZIP_BOUND(name) KV_REQUIRED_FUNCTION(libzip, library_name, name)

extern "C" {
// The definitions below carry libzip's own names and C linkage, so callers include `zip.h` and
// call as usual. Each signature has to match the header's declaration. Since the library is not
// linked, a libzip function that is newly used elsewhere needs its wrapper here, or the program
// fails to link.
int zip_close(zip_t* a0) { return KV_LIBZIP_BOUND(zip_close)(a0); }
// Also the deleter behind `ArchivePtr`, whose template argument is the address of this wrapper, so
// handles freed by smart pointers go through the same binding.
void zip_discard(zip_t* a0) { KV_LIBZIP_BOUND(zip_discard)(a0); }
int zip_error_code_system(const zip_error_t* a0) { return KV_LIBZIP_BOUND(zip_error_code_system)(a0); }
int zip_error_code_zip(const zip_error_t* a0) { return KV_LIBZIP_BOUND(zip_error_code_zip)(a0); }
void zip_error_fini(zip_error_t* a0) { KV_LIBZIP_BOUND(zip_error_fini)(a0); }
// For a remote archive this is the first libzip call to run, from the constructor of
// `RemoteArchive::State`. The library is thus opened only after the file has passed the size
// check.
void zip_error_init(zip_error_t* a0) { KV_LIBZIP_BOUND(zip_error_init)(a0); }
void zip_error_init_with_code(zip_error_t* a0, int a1) { KV_LIBZIP_BOUND(zip_error_init_with_code)(a0, a1); }
void zip_error_set(zip_error_t* a0, int a1, int a2) { KV_LIBZIP_BOUND(zip_error_set)(a0, a1, a2); }
const char* zip_error_strerror(zip_error_t* a0) { return KV_LIBZIP_BOUND(zip_error_strerror)(a0); }
int zip_error_system_type(const zip_error_t* a0) { return KV_LIBZIP_BOUND(zip_error_system_type)(a0); }
zip_int64_t zip_error_to_data(const zip_error_t* a0, void* a1, zip_uint64_t a2) {
    return KV_LIBZIP_BOUND(zip_error_to_data)(a0, a1, a2);
}
int zip_fclose(zip_file_t* a0) { return KV_LIBZIP_BOUND(zip_fclose)(a0); }
zip_t* zip_fdopen(int a0, int a1, int* a2) { return KV_LIBZIP_BOUND(zip_fdopen)(a0, a1, a2); }
zip_int64_t zip_file_add(zip_t* a0, const char* a1, zip_source_t* a2, zip_flags_t a3) {
    return KV_LIBZIP_BOUND(zip_file_add)(a0, a1, a2, a3);
}
zip_error_t* zip_file_get_error(zip_file_t* a0) { return KV_LIBZIP_BOUND(zip_file_get_error)(a0); }
int zip_file_get_external_attributes(zip_t* a0, zip_uint64_t a1, zip_flags_t a2, zip_uint8_t* a3, zip_uint32_t* a4) {
    return KV_LIBZIP_BOUND(zip_file_get_external_attributes)(a0, a1, a2, a3, a4);
}
int zip_file_set_dostime(zip_t* a0, zip_uint64_t a1, zip_uint16_t a2, zip_uint16_t a3, zip_flags_t a4) {
    return KV_LIBZIP_BOUND(zip_file_set_dostime)(a0, a1, a2, a3, a4);
}
// The text belongs to the file handle, so a caller has to copy it before closing the entry, as
// `RemoteArchive::read` does.
const char* zip_file_strerror(zip_file_t* a0) { return KV_LIBZIP_BOUND(zip_file_strerror)(a0); }
zip_file_t* zip_fopen_index(zip_t* a0, zip_uint64_t a1, zip_flags_t a2) {
    return KV_LIBZIP_BOUND(zip_fopen_index)(a0, a1, a2);
}
zip_int64_t zip_fread(zip_file_t* a0, void* a1, zip_uint64_t a2) { return KV_LIBZIP_BOUND(zip_fread)(a0, a1, a2); }
zip_error_t* zip_get_error(zip_t* a0) { return KV_LIBZIP_BOUND(zip_get_error)(a0); }
const char* zip_get_name(zip_t* a0, zip_uint64_t a1, zip_flags_t a2) {
    return KV_LIBZIP_BOUND(zip_get_name)(a0, a1, a2);
}
zip_int64_t zip_get_num_entries(zip_t* a0, zip_flags_t a1) { return KV_LIBZIP_BOUND(zip_get_num_entries)(a0, a1); }
zip_int64_t zip_name_locate(zip_t* a0, const char* a1, zip_flags_t a2) {
    return KV_LIBZIP_BOUND(zip_name_locate)(a0, a1, a2);
}
// On success the new archive takes over the caller's source reference; on failure the caller still
// has to free it. `RemoteArchive::open` relies on both halves.
zip_t* zip_open_from_source(zip_source_t* a0, int a1, zip_error_t* a2) {
    return KV_LIBZIP_BOUND(zip_open_from_source)(a0, a1, a2);
}
int zip_set_file_compression(zip_t* a0, zip_uint64_t a1, zip_int32_t a2, zip_uint32_t a3) {
    return KV_LIBZIP_BOUND(zip_set_file_compression)(a0, a1, a2, a3);
}
zip_source_t* zip_source_buffer(zip_t* a0, const void* a1, zip_uint64_t a2, int a3) {
    return KV_LIBZIP_BOUND(zip_source_buffer)(a0, a1, a2, a3);
}
zip_source_t* zip_source_buffer_create(const void* a0, zip_uint64_t a1, int a2, zip_error_t* a3) {
    return KV_LIBZIP_BOUND(zip_source_buffer_create)(a0, a1, a2, a3);
}
int zip_source_close(zip_source_t* a0) { return KV_LIBZIP_BOUND(zip_source_close)(a0); }
zip_error_t* zip_source_error(zip_source_t* a0) { return KV_LIBZIP_BOUND(zip_source_error)(a0); }
zip_source_t* zip_source_filep_create(FILE* a0, zip_uint64_t a1, zip_int64_t a2, zip_error_t* a3) {
    return KV_LIBZIP_BOUND(zip_source_filep_create)(a0, a1, a2, a3);
}
void zip_source_free(zip_source_t* a0) { KV_LIBZIP_BOUND(zip_source_free)(a0); }
// `a1` is handed back to the callback on each call, so the object behind it must stay alive and at
// the same address until the source is freed.
zip_source_t* zip_source_function_create(zip_source_callback a0, void* a1, zip_error_t* a2) {
    return KV_LIBZIP_BOUND(zip_source_function_create)(a0, a1, a2);
}
// Adds a reference that needs its own `zip_source_free`, otherwise the source is never released.
void zip_source_keep(zip_source_t* a0) { KV_LIBZIP_BOUND(zip_source_keep)(a0); }
int zip_source_open(zip_source_t* a0) { return KV_LIBZIP_BOUND(zip_source_open)(a0); }
zip_int64_t zip_source_read(zip_source_t* a0, void* a1, zip_uint64_t a2) {
    return KV_LIBZIP_BOUND(zip_source_read)(a0, a1, a2);
}
int zip_source_stat(zip_source_t* a0, zip_stat_t* a1) { return KV_LIBZIP_BOUND(zip_source_stat)(a0, a1); }
int zip_stat_index(zip_t* a0, zip_uint64_t a1, zip_flags_t a2, zip_stat_t* a3) {
    return KV_LIBZIP_BOUND(zip_stat_index)(a0, a1, a2, a3);
}
void zip_stat_init(zip_stat_t* a0) { KV_LIBZIP_BOUND(zip_stat_init)(a0); }
const char* zip_strerror(zip_t* a0) { return KV_LIBZIP_BOUND(zip_strerror)(a0); }
}
