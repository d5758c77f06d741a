/*
 * Picks a content type from the file's name first and its bytes second. A known extension wins
 * without a look at the bytes; otherwise the first signature whose two parts both match decides.
 */
#include "app/content_type.h"

#include <array>
#include <utility>

namespace kelvoranth::app {
namespace {

struct Signature {
    std::size_t offset;
    std::string_view bytes;
};

struct SignatureType {
    std::array<Signature, 2> parts;  // an empty second part matches anything
    std::string_view type;
};

using namespace std::string_view_literals;

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> by_extension{{
    {".html", "text/html"},
    {".css", "text/css"},
    {".js", "text/javascript"},
    {".svg", "image/svg+xml"},
}};

// The sv suffix keeps the zero bytes: without it the icon signature would end at its first byte,
// become empty and match anything.
constexpr std::array<SignatureType, 7> by_signature{{
    {{{{0, "RIFF"sv}, {8, "WEBP"sv}}}, "image/webp"},
    {{{{0, "\x89PNG\r\n\x1a\n"sv}, {}}}, "image/png"},
    {{{{0, "\xFF\xD8\xFF"sv}, {}}}, "image/jpeg"},
    {{{{0, "GIF8"sv}, {}}}, "image/gif"},
    {{{{0, "\x00\x00\x01\x00"sv}, {}}}, "image/x-icon"},
    {{{{0, "wOF2"sv}, {}}}, "font/woff2"},
    {{{{0, "wOFF"sv}, {}}}, "font/woff"},
}};

// The offset is clamped because substr throws past the end; a 5-byte file leaves nothing to
// compare at offset 8 and so is not WEBP.
bool matches(std::string_view bytes, const Signature& part) {
    return part.bytes.empty() || bytes.substr(std::min(part.offset, bytes.size())).starts_with(part.bytes);
}

}  // namespace

std::string_view content_type_for(std::string_view key, std::string_view bytes) {
    for (const auto& [extension, type] : by_extension)
        if (key.ends_with(extension)) return type;
    for (const SignatureType& signature : by_signature)
        if (matches(bytes, signature.parts[0]) && matches(bytes, signature.parts[1])) return signature.type;
    return "application/octet-stream";
}

}  // namespace kelvoranth::app
