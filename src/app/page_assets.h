// app/page_assets.h: files of the embedded page, looked up by exact key and
// decompressed on each request (nothing is kept). Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_table.h"

namespace kelvoranth::app {

enum class PageLookup { found, missing, damaged };

struct PageFile {
    PageLookup lookup = PageLookup::missing;
    std::string bytes;  // set only when found
};

// The file under `key` ("/index.html"), decompressed.
[[nodiscard]] PageFile get(const PageTable& table, std::string_view key);

[[nodiscard]] const PageEntry* find_entry(const PageTable& table, std::string_view key);

// The policy sources that an HTML response of `key` adds to `script-src`: every
// script file's hash, then that page's inline script hashes.
[[nodiscard]] std::vector<std::string> script_hashes(const PageTable& table, std::string_view key);

// The inline style hashes of the HTML file `key`, for `style-src`.
[[nodiscard]] std::vector<std::string> style_hashes(const PageTable& table, std::string_view key);

}  // namespace kelvoranth::app
