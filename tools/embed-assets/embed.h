// Private to the embed-assets tool.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace embed {

struct PageFile {
    std::string key;  // "/assets/index-abc.js"
    std::string bytes;
};

struct InlineSource {
    bool is_script = true;
    std::string text;
};

struct CompressedFile {
    std::string key;
    std::string compressed;
    std::size_t size = 0;
};

struct TableHash {
    std::string page_key;
    bool is_script = true;
    std::string source;
};

struct Table {
    std::vector<CompressedFile> files;  // sorted by key bytes
    std::vector<std::string> script_hashes;
    std::vector<TableHash> inline_hashes;
};

// Every regular file under `folder`, keyed and sorted by key bytes.
std::expected<std::vector<PageFile>, std::string> read_page_folder(const std::filesystem::path& folder);

// The bodies of the inline <script> and <style> elements of an HTML text.
std::vector<InlineSource> inline_sources(std::string_view html);

// "'sha256-" + Base64(SHA-256(bytes)) + "'".
std::string policy_hash(std::string_view bytes);

std::expected<std::string, std::string> brotli_compress(const PageFile& file);

// Writes <out>.cpp (the table), <out>.S (the blob) and <out>.bin (the streams).
std::expected<void, std::string> write_table(const Table& table, const std::filesystem::path& out,
                                             const std::string& function_name);

}  // namespace embed
