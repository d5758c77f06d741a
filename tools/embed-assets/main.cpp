// embed-assets <page folder> <output stem> <function name>
//
// Compresses every file of the built page into one brotli stream each and
// writes the table the program serves the page from.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>

#include <brotli/encode.h>
#include <fmt/core.h>
#include <openssl/evp.h>

#include "embed.h"

namespace embed {
namespace {

bool ends_with(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

// Pictures and fonts are compressed already; spending quality 11 on them only
// slows the build down for a gain of a few bytes.
int quality_for(std::string_view key) {
    for (const std::string_view packed : {".webp", ".woff2", ".woff", ".png", ".jpg", ".jpeg", ".gif"})
        if (ends_with(key, packed)) return 5;
    return BROTLI_MAX_QUALITY;
}

// Tells the encoder what kind of bytes to expect. An extension in neither list, such as .png,
// falls through to the generic mode.
BrotliEncoderMode mode_for(std::string_view key) {
    if (ends_with(key, ".woff2") || ends_with(key, ".woff")) return BROTLI_MODE_FONT;
    for (const std::string_view text : {".html", ".js", ".css", ".svg", ".json", ".txt"})
        if (ends_with(key, text)) return BROTLI_MODE_TEXT;
    return BROTLI_MODE_GENERIC;
}

// Standard padded base64. One byte 0x4D becomes chunk 0x4D0000, whose top two 6-bit groups are 19
// and 16, giving TQ; the two positions beyond left become equals signs, so the result is TQ==.
std::string base64(std::span<const unsigned char> bytes) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = std::uint32_t{bytes[i]} << 16;
        if (left > 1) chunk |= std::uint32_t{bytes[i + 1]} << 8;
        if (left > 2) chunk |= bytes[i + 2];
        // The left input bytes fill left + 1 output characters, hence the test k <= left.
        for (std::size_t k = 0; k < 4; ++k) out += k <= left ? alphabet[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

}  // namespace

// Gives the form a Content-Security-Policy source takes, single quotes included. The 32 digest
// bytes encode to 44 characters, and the hash covers the bytes exactly as passed, so even a change
// of whitespace gives another value.
std::string policy_hash(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return "'sha256-" + base64(std::span(digest.data(), length)) + "'";
}

std::expected<std::string, std::string> brotli_compress(const PageFile& file) {
    std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> encoder(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
    if (!encoder) return std::unexpected("cannot create a brotli encoder");
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality_for(file.key)));
    // The served streams are fixed to a 4 MiB window so the decoder's memory stays bounded.
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, 22);
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_MODE, mode_for(file.key));
    // The parameter is 32 bits wide, so the size is capped at 1 GiB before the cast; a larger file
    // only gets a low hint.
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                              static_cast<std::uint32_t>(std::min<std::size_t>(file.bytes.size(), 1u << 30)));

    // Room for the worst case lets a single FINISH call take all the input without a loop to drain
    // output. The bound is 0 when it does not fit a size_t, which the out.empty() test below turns
    // into an error.
    std::string out(BrotliEncoderMaxCompressedSize(file.bytes.size()), '\0');
    std::size_t available_in = file.bytes.size();
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    std::size_t available_out = out.size();
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    if (out.empty() ||
        !BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in, &next_in, &available_out,
                                     &next_out, nullptr) ||
        !BrotliEncoderIsFinished(encoder.get()))
        return std::unexpected("cannot compress " + file.key);
    // available_out now counts the unused tail: a bound of 100 with 60 left over keeps 40 bytes.
    out.resize(out.size() - available_out);
    return out;
}

}  // namespace embed

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: embed-assets <page folder> <output stem> <function name>\n", stderr);
        return 2;
    }
    const auto files = embed::read_page_folder(argv[1]);
    if (!files) {
        fmt::print(stderr, "embed-assets: {}\n", files.error());
        return 1;
    }
    embed::Table table;
    for (const embed::PageFile& file : *files) {
        // Hashes are taken from the uncompressed bytes, since a browser checks a script after
        // decoding it.
        if (file.key.ends_with(".js")) table.script_hashes.push_back(embed::policy_hash(file.bytes));
        if (file.key.ends_with(".html"))
            for (const embed::InlineSource& inline_source : embed::inline_sources(file.bytes))
                table.inline_hashes.push_back(
                    {file.key, inline_source.is_script, embed::policy_hash(inline_source.text)});
        auto compressed = embed::brotli_compress(file);
        if (!compressed) {
            fmt::print(stderr, "embed-assets: {}\n", compressed.error());
            return 1;
        }
        table.files.push_back({file.key, std::move(*compressed), file.bytes.size()});
    }
    // Sorted this way, the list depends only on the scripts' contents and not on their file names.
    std::ranges::sort(table.script_hashes);
    // Reached only once every file has been compressed, so a failure above leaves no table written
    // by this run.
    if (auto written = embed::write_table(table, argv[2], argv[3]); !written) {
        fmt::print(stderr, "embed-assets: {}\n", written.error());
        return 1;
    }
    return 0;
}
