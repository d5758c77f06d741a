#pragma once
// The JSON writer behind every written form: compact (no white space) or
// indented by two spaces (members on their own lines, empty containers inline,
// no line feed after the last bracket), with the exact escape set and the two
// float layouts. One writer per document; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/error.h"
#include "json/float_format.h"
#include "json/value.h"

namespace kelvoranth::json {

enum class Indent : unsigned char { none, two_spaces };

// What becomes of a float that is not finite where the field takes no null.
enum class NonFinite : unsigned char {
    // Written as null: the view snapshot, answers, the benchmark run record.
    null,
    // The write fails: a document that is read back later must stay readable,
    // and its reader refuses null there.
    refuse,
};

struct WriteOptions {
    Indent indent = Indent::none;
    FloatStyle floats = FloatStyle::record;
    NonFinite non_finite = NonFinite::null;
    friend constexpr bool operator==(const WriteOptions&, const WriteOptions&) = default;
};

inline constexpr WriteOptions compact_layout{Indent::none, FloatStyle::record, NonFinite::null};
// The indented documents (settings, preset export) use the settings float layout.
inline constexpr WriteOptions pretty_layout{Indent::two_spaces, FloatStyle::settings, NonFinite::null};
// The printed value form indents but keeps the record float layout.
inline constexpr WriteOptions pretty_value_layout{Indent::two_spaces, FloatStyle::record, NonFinite::null};

// Quotation mark and backslash escaped; 0x08, 0x09, 0x0A, 0x0C, 0x0D as \b \t \n
// \f \r; other bytes below 0x20 as \u00xx (lower case); everything else as is.
void append_escaped(std::string& out, std::string_view text);

class Writer {
public:
    explicit Writer(WriteOptions options = compact_layout) : options_(options) {}

    [[nodiscard]] const WriteOptions& options() const noexcept { return options_; }
    // Room for a text of about this size, so a large one is not copied as it grows.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // Inside an object: the key of the next value.
    void key(std::string_view name);
    // The same for a key that needs no escape, given as written: in quotation
    // marks and followed by its colon (the record descriptors make their keys
    // so when the program is compiled). `name` is the key alone.
    void written_key(std::string_view quoted, std::string_view name);

    void null();
    void boolean(bool value);
    void unsigned_integer(std::uint64_t value);
    void signed_integer(std::int64_t value);
    // A non-finite value: null, or a failure under NonFinite::refuse. Optional
    // floats check finiteness first and write null themselves.
    void f64(double value);
    void f32(float value);
    void string(std::string_view text);
    // A whole tree, iteratively; its non-finite floats are written as null.
    void value(const Value& tree);
    // One value written earlier by a writer of the same options, copied as it stands.
    void written_value(std::string_view text) {
        before_value();
        out_.append(text);
    }

    [[nodiscard]] const std::optional<JsonWriteError>& error() const noexcept { return error_; }
    [[nodiscard]] const std::string& text() const noexcept { return out_; }
    [[nodiscard]] std::string take() noexcept { return std::move(out_); }

private:
    WriteOptions options_;
    std::string out_;
    // One mark per open container: has anything been written into it yet
    // (bytes, not vector<bool>: this is the writer's hottest path).
    std::vector<unsigned char> has_value_;
    bool after_key_ = false;
    std::string_view last_key_;
    std::optional<JsonWriteError> error_;

    // Inline: every value and key of a large document passes here.
    void before_value() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (has_value_.empty()) return;
        if (has_value_.back() != 0) out_ += ',';
        has_value_.back() = 1;
        if (options_.indent == Indent::two_spaces) new_line();
    }
    void new_line();
    void indent_line(std::size_t depth);
    void write_tree(const Value& tree);
    void not_finite();
};

inline void Writer::written_key(std::string_view quoted, std::string_view name) {
    before_value();
    out_.append(quoted);
    if (options_.indent == Indent::two_spaces) out_ += ' ';
    after_key_ = true;
    last_key_ = name;
}

// The text of a tree (compact or indented, record float layout by default).
[[nodiscard]] std::string to_text(const Value& tree, WriteOptions options = compact_layout);

}  // namespace kelvoranth::json
