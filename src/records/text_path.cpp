/*
 * Lets a path or string into a record's text only after a UTF-8 check. Both codec readers take the
 * string through StringCodec and then build the path with from_text, so a decoded value meets the
 * same check as one made in code.
 */
#include "records/text_path.h"

#include "records/utf8.h"

namespace kelvoranth::records {

std::expected<TextPath, std::string> TextPath::from_text(std::string text) {
    if (!is_valid_utf8(text)) return std::unexpected(std::string(invalid_path_text));
    TextPath p;
    p.text_ = std::move(text);
    return p;
}

std::expected<TextPath, std::string> TextPath::from_path(const std::filesystem::path& path) {
    return from_text(path.native());
}

std::expected<std::string, std::string> path_to_text(const std::filesystem::path& path) {
    if (!is_valid_utf8(path.native())) return std::unexpected(std::string(invalid_path_text));
    return path.native();
}

json::Status TextPathCodec::read(json::Cursor& c, TextPath& out) {
    std::string text;
    if (auto ok = json::StringCodec::read(c, text); !ok) return ok;
    // A text form input is valid UTF-8 already; the bytes form checked it.
    auto path = TextPath::from_text(std::move(text));
    if (!path) return std::unexpected(c.error_at_last_read(json::msg::invalid_code_point));
    // Assigned only once both steps have succeeded, so a failed read leaves the caller's value as
    // it was.
    out = std::move(*path);
    return {};
}

json::Status TextPathCodec::read(const json::Value& v, json::TreeForm form, TextPath& out) {
    std::string text;
    if (auto ok = json::StringCodec::read(v, form, text); !ok) return ok;
    auto path = TextPath::from_text(std::move(text));
    // A value tree has no cursor to give a position, so the error carries just the message.
    if (!path) return std::unexpected(json::tree_error(std::string(json::msg::invalid_code_point)));
    out = std::move(*path);
    return {};
}

}  // namespace kelvoranth::records
