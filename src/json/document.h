#pragma once
// Whole documents: the four input forms and the writer forms of any type that
// has a codec (records, enums, plain values, trees).

#include <string>
#include <string_view>

#include "json/codec.h"
#include "json/enum.h"
#include "json/record.h"

namespace kelvoranth::json {

// One value at the cursor, for readers that walk a document themselves
// (whitespace skipped first; the end of the input fails as a missing value).
template <class T, class C = CodecOf<T>>
Status read_at(Cursor& cursor, T& out) {
    if (cursor.skip_whitespace() < 0) return std::unexpected(cursor.no_value_here());
    return C::read(cursor, out);
}

// A whole document: whitespace, the value, whitespace, the end.
template <class T, class C = CodecOf<T>>
ReadResult<T> read_document(Cursor& cursor) {
    T out{};
    if (auto ok = read_at<T, C>(cursor, out); !ok) return std::unexpected(ok.error());
    if (cursor.skip_whitespace() >= 0) return std::unexpected(cursor.error_here(msg::trailing_characters));
    return out;
}

// Text form: a text already valid UTF-8 (files read as text).
template <class T, class C = CodecOf<T>>
ReadResult<T> read_text(std::string_view text, ReadOptions options = {}) {
    Cursor cursor(text, InputForm::text, options);
    return read_document<T, C>(cursor);
}

// Bytes form: files read as bytes and web answers; taken strings must be UTF-8.
template <class T, class C = CodecOf<T>>
ReadResult<T> read_bytes(std::string_view bytes, ReadOptions options = {}) {
    Cursor cursor(bytes, InputForm::bytes, options);
    return read_document<T, C>(cursor);
}

// Value form: a tree from an earlier parse. Errors carry no place.
template <class T, class C = CodecOf<T>>
ReadResult<T> read_value(const Value& tree) {
    T out{};
    if (auto ok = C::read(tree, TreeForm::value, out); !ok) return std::unexpected(ok.error());
    return out;
}

// Payload form: the argument of a window action, held as a tree.
template <class T, class C = CodecOf<T>>
ReadResult<T> read_payload(const Value& tree) {
    T out{};
    if (auto ok = C::read(tree, TreeForm::payload, out); !ok) return std::unexpected(ok.error());
    return out;
}

// A whole document as a tree (keys sorted, the last of a repeated key kept).
ReadResult<Value> parse_text(std::string_view text);
ReadResult<Value> parse_bytes(std::string_view bytes);

// One key and its value, for writers that lay out an object themselves.
template <class T, class C = CodecOf<T>>
void write_field(Writer& writer, std::string_view key, const T& value) {
    writer.key(key);
    C::write(writer, value);
}

template <class T, class C = CodecOf<T>>
void write_value(Writer& writer, const T& value) {
    C::write(writer, value);
}

template <class T, class C = CodecOf<T>>
std::string write_with(const T& value, WriteOptions options) {
    Writer writer(options);
    C::write(writer, value);
    return writer.take();
}

// Compact text (one line, no white space) and indented text. A float that is
// not finite is written as null: right for answers and the view, which
// nothing reads back as a record.
template <class T, class C = CodecOf<T>>
std::string write_compact(const T& value) {
    return write_with<T, C>(value, compact_layout);
}
template <class T, class C = CodecOf<T>>
std::string write_pretty(const T& value) {
    return write_with<T, C>(value, pretty_layout);
}

// The same for documents the program reads back later: a float that is not
// finite where null is not read back fails the write instead, so the caller
// keeps its last good document rather than writing an unreadable one.
template <class T, class C = CodecOf<T>>
WriteResult<std::string> store_with(const T& value, WriteOptions options) {
    options.non_finite = NonFinite::refuse;
    Writer writer(options);
    C::write(writer, value);
    if (writer.error()) return std::unexpected(*writer.error());
    return writer.take();
}
template <class T, class C = CodecOf<T>>
WriteResult<std::string> store_compact(const T& value) {
    return store_with<T, C>(value, compact_layout);
}
template <class T, class C = CodecOf<T>>
WriteResult<std::string> store_pretty(const T& value) {
    return store_with<T, C>(value, pretty_layout);
}

// The value form: keys in byte order, an f32 widened to f64; a float that is
// not finite becomes null.
template <class T, class C = CodecOf<T>>
Value to_value(const T& value) {
    ValueSink sink;
    return C::to_value(value, sink);
}
template <class T, class C = CodecOf<T>>
WriteResult<Value> store_value(const T& value) {
    ValueSink sink{NonFinite::refuse, {}, {}};
    Value tree = C::to_value(value, sink);
    if (sink.error) return std::unexpected(*sink.error);
    return tree;
}

}  // namespace kelvoranth::json
