#pragma once
// records/text_path.h: TextPath, a path kept in a stored record as its UTF-8
// text. Any thread; a plain value type.
//
// A record is written as UTF-8 text, so a path whose name is not valid UTF-8
// (ordinary on Linux) has no written form. Such a path is refused where it
// enters a record, with the sentence below, so a save can never fail on it.

#include <compare>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::records {

inline constexpr std::string_view invalid_path_text = "path contains invalid UTF-8 characters";

class TextPath {
public:
    TextPath() = default;

    // The path's text, or invalid_path_text when it is not valid UTF-8.
    [[nodiscard]] static std::expected<TextPath, std::string> from_path(const std::filesystem::path& path);
    // The same check for a text that is to become a path.
    [[nodiscard]] static std::expected<TextPath, std::string> from_text(std::string text);

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    [[nodiscard]] std::filesystem::path path() const { return std::filesystem::path(text_); }

    friend bool operator==(const TextPath&, const TextPath&) = default;

private:
    std::string text_;
};

// A path's UTF-8 text for any text field of a stored record (folders, program
// files), or invalid_path_text.
[[nodiscard]] std::expected<std::string, std::string> path_to_text(const std::filesystem::path& path);

// A JSON string; as read from a settings text it is already valid UTF-8.
struct TextPathCodec {
    using type = TextPath;
    static std::string wanted() { return json::StringCodec::wanted(); }
    static json::Status read(json::Cursor& c, TextPath& out);
    static json::Status read(const json::Value& v, json::TreeForm form, TextPath& out);
    static void write(json::Writer& w, const TextPath& p) { w.string(p.text()); }
    static json::Value to_value(const TextPath& p, json::ValueSink&) { return json::Value(p.text()); }
};

}  // namespace kelvoranth::records

namespace kelvoranth::json {
template <>
struct DefaultCodec<records::TextPath> {
    using type = records::TextPathCodec;
};
}  // namespace kelvoranth::json
