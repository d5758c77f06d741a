/*
 * Builds test archives in memory and makes the filler that keeps them large. libzip writes into a
 * growing buffer source, which is complete only after the archive is closed and is then copied out
 * into a string.
 */
#include "zip/zip_maker.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace kv_test {

std::string zip_bytes(const std::vector<ZipItem>& items) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) throw std::runtime_error("libzip could not start an archive in memory");
    // Closing the archive gives up its hold on the source; this extra reference keeps the buffer
    // alive until the zip_source_free below.
    zip_source_keep(buffer);  // read back after zip_close
    for (const ZipItem& item : items) {
        zip_int64_t index = -1;
        if (item.name.ends_with('/')) {
            index = zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            // The 0 leaves the bytes with the caller. libzip reads them at zip_close, so `items`
            // must stay unchanged until then.
            zip_source_t* data = zip_source_buffer(archive, item.contents.data(), item.contents.size(), 0);
            index = data ? zip_file_add(archive, item.name.c_str(), data, ZIP_FL_ENC_GUESS) : -1;
            if (index >= 0 && item.stored)
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        if (index < 0) throw std::runtime_error("libzip refused the entry " + item.name);
    }
    if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));

    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t got = 0;
        while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; at += 4) {
        const auto word = static_cast<std::uint32_t>(random());
        // Each word gives four bytes, lowest first; for 10 bytes the third word gives only two.
        for (std::size_t byte = 0; byte < 4 && at + byte < size; ++byte)
            bytes[at + byte] = static_cast<char>((word >> (8 * byte)) & 0xFF);
    }
    return bytes;
}

}  // namespace kv_test
