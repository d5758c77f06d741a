/*
 * Each codec is a stateless struct of static functions: a read and a write for text, a read and a
 * to_value for trees, and wanted() for the error texts. Container codecs take their element codecs
 * as template parameters and pass the cursor, TreeForm or ValueSink down, so nested types are
 * handled by plain recursion settled at compile time. DefaultCodec picks the codec for a C++ type.
 * Reads return the first error at once, while to_value always returns a tree and leaves its error
 * in the sink, which the caller has to check afterwards.
 */
#pragma once
// Codecs: how one C++ type reads from the text/bytes forms (a Cursor) and the
// value/payload forms (a tree), and how it writes (a Writer or a tree). Plain
// types have codecs here; records and enums get theirs from a descriptor
// (record.h, enum.h). A field may name another codec, such as Usize.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/cursor.h"
#include "json/error.h"
#include "json/value.h"
#include "json/writer.h"

namespace kelvoranth::json {

// Tag for the descriptor lookup: a described type T offers, found by ADL,
//   constexpr auto describe_json(json::Type<T>) { return json::record<T>(...); }
template <class T>
struct Type {};

// Containers hand the form down unchanged. Here it changes how null is described, whether {}
// counts as a unit, and the text for a pair that is too long.
enum class TreeForm : unsigned char {
    value,    // a tree from an earlier parse (catalogue entries, scenarios)
    payload,  // the argument of a window action: null is a "unit value", a unit
              // variant may also be {}, a long array wants "N elements in sequence"
};

// What a tree value is, for "invalid type" and "invalid value" texts.
std::string describe(const Value& value, TreeForm form);
// Used when the kind is wrong. A number of the right kind but out of range gets an "invalid value"
// text from IntegerCodec instead.
inline JsonReadError tree_unexpected(const Value& value, TreeForm form, std::string_view wanted) {
    return tree_error(msg::invalid_type(describe(value, form), wanted));
}

// The state of building a tree from records.
struct ValueSink {
    // With refuse, a float that is not finite also sets error; otherwise it quietly becomes null.
    NonFinite non_finite = NonFinite::null;
    // A borrowed view, set by MapCodec to the key whose element is being converted and used only
    // in the error text. The string behind it must outlive that conversion.
    std::string_view key;
    // Keeps the first error: FloatCodec does not overwrite one that is already set.
    std::optional<JsonWriteError> error;
};

// A compile-time name, so that codecs of one C++ type can carry different wanted texts.
template <std::size_t N>
struct Name {
    // Public, because a class type used as a template parameter may have only public members. N
    // counts the closing zero, so "u16" has N = 4 and view() gives 3 characters.
    char text[N]{};
    constexpr Name(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    [[nodiscard]] constexpr std::string_view view() const { return std::string_view(text, N - 1); }
};

// Declared without a body, so asking for the codec of a type that has no specialization fails at
// compile time.
template <class T>
struct DefaultCodec;
template <class T>
using CodecOf = typename DefaultCodec<T>::type;

namespace detail {
// Turns an error into the failed Status that the reads return.
inline Status fail(JsonReadError error) { return std::unexpected(std::move(error)); }
// Takes an int, as peek() results are kept in one here. Checking the first character lets a codec
// answer a string or a brace with its own wanted text before it tries to read a number.
inline bool is_number_start(int c) { return c == '-' || (c >= '0' && c <= '9'); }
}  // namespace detail

struct StringCodec {
    using type = std::string;
    static std::string wanted() { return "a string"; }
    // Like the other reads from a cursor, this looks at the current character without skipping
    // white space. The caller must have moved to the start of the value, as the container codecs
    // do.
    static Status read(Cursor& c, std::string& out) {
        if (c.peek() != '"') return detail::fail(c.unexpected(wanted()));
        std::string scratch;
        auto text = c.read_string(scratch);
        if (!text) return detail::fail(text.error());
        // The view from read_string may lie in scratch or elsewhere. If it starts at scratch's
        // buffer, the string was built there and can be moved without a copy; otherwise its
        // characters are copied. Either way out owns its text.
        if (text->data() == scratch.data())
            out = std::move(scratch);
        else
            out.assign(*text);
        return {};
    }
    static Status read(const Value& v, TreeForm form, std::string& out) {
        const std::string* s = v.if_string();
        if (s == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        out = *s;
        return {};
    }
    static void write(Writer& w, const std::string& s) { w.string(s); }
    static Value to_value(const std::string& s, ValueSink&) { return Value(s); }
};

struct BoolCodec {
    using type = bool;
    static std::string wanted() { return "a boolean"; }
    // The first letter chooses the word and read_literal checks it. out is set before that check,
    // so its value counts only when the returned Status is good.
    static Status read(Cursor& c, bool& out) {
        const int ch = c.peek();
        if (ch == 't' || ch == 'f') {
            out = ch == 't';
            return c.read_literal(out ? "true" : "false");
        }
        return detail::fail(c.unexpected(wanted()));
    }
    static Status read(const Value& v, TreeForm form, bool& out) {
        const bool* b = v.if_bool();
        if (b == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        out = *b;
        return {};
    }
    static void write(Writer& w, bool b) { w.boolean(b); }
    static Value to_value(bool b, ValueSink&) { return Value(b); }
};

// TypeName is only the wanted text of errors, but it is part of the type: U64 and Usize read and
// write the same numbers and differ just in what a failed read asks for.
template <class I, Name TypeName>
struct IntegerCodec {
    using type = I;
    static std::string wanted() { return std::string(TypeName.view()); }

    // The comparison is made in 64 bits, before any narrowing cast. For u8, 255 passes and 256 is
    // refused; for i8 the last to pass is 127.
    static bool fits_unsigned(std::uint64_t u) {
        return u <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    }
    // An unsigned type refuses whatever the parser classed as negative. For i8, -128 passes and
    // -129 does not.
    static bool fits_negative(std::int64_t i) {
        if constexpr (std::is_unsigned_v<I>)
            return false;
        else
            return i >= static_cast<std::int64_t>(std::numeric_limits<I>::min());
    }

    static Status read(Cursor& c, I& out) {
        if (!detail::is_number_start(c.peek())) return detail::fail(c.unexpected(wanted()));
        auto n = c.read_number();
        if (!n) return detail::fail(n.error());
        // The range check comes before each cast, so 300 read as u8 is an "invalid value" error
        // and not 44.
        switch (n->kind) {
            case Number::Kind::unsigned_integer:
                if (!fits_unsigned(n->unsigned_value)) return detail::fail(c.invalid_number_value(*n, wanted()));
                out = static_cast<I>(n->unsigned_value);
                return {};
            case Number::Kind::negative_integer:
                if (!fits_negative(n->negative_value)) return detail::fail(c.invalid_number_value(*n, wanted()));
                out = static_cast<I>(n->negative_value);
                return {};
            case Number::Kind::floating: break;
        }
        // Only floating numbers get here. They are refused as the wrong type, not as a bad value,
        // even when the number is whole.
        return detail::fail(c.error_at_last_read(msg::invalid_type(n->found(), wanted())));
    }
    // Follows the same range rules as the text form. A floating number in the tree matches neither
    // branch and ends as "invalid type".
    static Status read(const Value& v, TreeForm form, I& out) {
        if (const auto* u = v.if_unsigned()) {
            if (!fits_unsigned(*u))
                return detail::fail(tree_error(msg::invalid_value(msg::found_unsigned(*u), wanted())));
            out = static_cast<I>(*u);
            return {};
        }
        if (const auto* i = v.if_negative()) {
            if (!fits_negative(*i))
                return detail::fail(tree_error(msg::invalid_value(msg::found_signed(*i), wanted())));
            out = static_cast<I>(*i);
            return {};
        }
        return detail::fail(tree_unexpected(v, form, wanted()));
    }
    static void write(Writer& w, I i) {
        if constexpr (std::is_unsigned_v<I>)
            w.unsigned_integer(i);
        else
            w.signed_integer(i);
    }
    static Value to_value(I i, ValueSink&) { return Value(i); }
};

using U8 = IntegerCodec<std::uint8_t, "u8">;
using U16 = IntegerCodec<std::uint16_t, "u16">;
using U32 = IntegerCodec<std::uint32_t, "u32">;
using U64 = IntegerCodec<std::uint64_t, "u64">;
// The same C++ type as u64 here; fields that the records call usize name it.
using Usize = IntegerCodec<std::uint64_t, "usize">;
using I8 = IntegerCodec<std::int8_t, "i8">;
using I16 = IntegerCodec<std::int16_t, "i16">;
using I32 = IntegerCodec<std::int32_t, "i32">;
using I64 = IntegerCodec<std::int64_t, "i64">;

// Nearest single-precision value of a double, without the undefined cast of
// out-of-range values: beyond the halfway point above FLT_MAX it is infinite.
float narrow_to_f32(double d) noexcept;
// Nearest single-precision value of a JSON number's decimal text.
float parse_f32(const Number& n) noexcept;

template <class F>
struct FloatCodec {
    using type = F;
    static std::string wanted() { return std::is_same_v<F, float> ? "f32" : "f64"; }
    // For float the number's text is parsed again, so that it is rounded once. For double the
    // parsed value is used; whole numbers beyond 2^53 may be rounded to the nearest double.
    static F from_number(const Number& n) {
        if constexpr (std::is_same_v<F, float>) {
            return parse_f32(n);
        } else {
            switch (n.kind) {
                case Number::Kind::unsigned_integer: return static_cast<double>(n.unsigned_value);
                case Number::Kind::negative_integer: return static_cast<double>(n.negative_value);
                case Number::Kind::floating: break;
            }
            return n.float_value;
        }
    }
    // Integers are accepted as well as fractions, so 3 reads as 3.0.
    static Status read(Cursor& c, F& out) {
        if (!detail::is_number_start(c.peek())) return detail::fail(c.unexpected(wanted()));
        auto n = c.read_number();
        if (!n) return detail::fail(n.error());
        out = from_number(*n);
        return {};
    }
    static Status read(const Value& v, TreeForm form, F& out) {
        if (!v.is_number()) return detail::fail(tree_unexpected(v, form, wanted()));
        // The number comes out of the tree as a double, so a float has to be narrowed. A value too
        // large for it becomes infinite and is not an error.
        if constexpr (std::is_same_v<F, float>)
            out = narrow_to_f32(v.number_as_double());
        else
            out = v.number_as_double();
        return {};
    }
    // A float goes to the writer as a float, not widened to double first.
    static void write(Writer& w, F f) {
        if constexpr (std::is_same_v<F, float>)
            w.f32(f);
        else
            w.f64(f);
    }
    static Value to_value(F f, ValueSink& sink) {
        // A number that is not finite becomes null in both modes. When refusing, the conversion
        // still runs on to its end, so a returned tree is no proof of success: check sink.error.
        if (std::isfinite(f)) return Value(f);
        if (sink.non_finite == NonFinite::refuse && !sink.error)
            sink.error =
                JsonWriteError{"The number of `" + std::string(sink.key) + "` is not finite, so it cannot be written."};
        return Value();
    }
};
using F32 = FloatCodec<float>;
using F64 = FloatCodec<double>;

// Optional X: null is none. A none, or a float that is not finite, writes null.
template <class C>
struct OptionalCodec {
    using type = std::optional<typename C::type>;
    // Marks at compile time a codec whose type takes null as "no value". No other codec here
    // carries the flag, though UnitCodec and ValueCodec also accept null.
    static constexpr bool nullable = true;
    // Gives the inner codec's text, so a wrong value for an optional string is reported as wanting
    // "a string", with no word of null.
    static std::string wanted() { return C::wanted(); }
    static Status read(Cursor& c, type& out) {
        // The letter n alone selects none, so the inner codec never sees a null. With an optional
        // inside an optional, null therefore empties the outer one.
        if (c.peek() == 'n') {
            out.reset();
            return c.read_literal("null");
        }
        typename C::type inner{};
        // Read into a local first, so that an inner value that fails leaves out as it was.
        if (auto ok = C::read(c, inner); !ok) return ok;
        out = std::move(inner);
        return {};
    }
    static Status read(const Value& v, TreeForm form, type& out) {
        if (v.is_null()) {
            out.reset();
            return {};
        }
        typename C::type inner{};
        if (auto ok = C::read(v, form, inner); !ok) return ok;
        out = std::move(inner);
        return {};
    }
    static bool writes_null(const type& o) {
        if (!o) return true;
        // Looks only at a float held directly by the optional. One inside a list or map within it
        // is left to that codec.
        if constexpr (std::is_floating_point_v<typename C::type>) return !std::isfinite(*o);
        return false;
    }
    static void write(Writer& w, const type& o) {
        if (writes_null(o))
            w.null();
        else
            C::write(w, *o);
    }
    static Value to_value(const type& o, ValueSink& sink) {
        // This test comes before the inner codec, so an optional NaN becomes null without an error
        // even when the sink is set to refuse such numbers.
        if (writes_null(o)) return Value();
        return C::to_value(*o, sink);
    }
};

template <class C>
struct ListCodec {
    using type = std::vector<typename C::type>;
    static std::string wanted() { return "a sequence"; }
    // Elements gather in a local list that replaces out only after the whole array has been read.
    // A failure at the third element therefore leaves out with its old contents, not with two new
    // ones.
    static Status read(Cursor& c, type& out) {
        if (c.peek() != '[') return detail::fail(c.unexpected(wanted()));
        if (auto ok = c.begin_array(); !ok) return ok;
        type list;
        bool first = true;
        while (true) {
            auto more = c.next_element(first);
            if (!more) return detail::fail(more.error());
            if (!*more) break;
            // The element codecs decide by the character under the cursor, so white space has to
            // be gone before they run.
            c.skip_whitespace();
            typename C::type element{};
            if (auto ok = C::read(c, element); !ok) return ok;
            list.push_back(std::move(element));
        }
        // Called once the array has ended, to match begin_array. The error returns above skip it.
        c.leave();
        out = std::move(list);
        return {};
    }
    static Status read(const Value& v, TreeForm form, type& out) {
        const Array* array = v.if_array();
        if (array == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        type list;
        list.reserve(array->size());
        for (const Value& element : *array) {
            typename C::type item{};
            // An element's error is passed on as it is, without the index at which it happened.
            if (auto ok = C::read(element, form, item); !ok) return ok;
            list.push_back(std::move(item));
        }
        out = std::move(list);
        return {};
    }
    static void write(Writer& w, const type& list) {
        w.begin_array();
        for (const auto& element : list) C::write(w, element);
        w.end_array();
    }
    // All elements share one sink, so a list with several numbers that are not finite reports the
    // first and still yields a tree of full length.
    static Value to_value(const type& list, ValueSink& sink) {
        Array array;
        array.reserve(list.size());
        for (const auto& element : list) array.push_back(C::to_value(element, sink));
        return Value(std::move(array));
    }
};

// Map from string: entries sorted by key; a key given twice keeps its last value.
template <class C, class Compare = std::less<>>
struct MapCodec {
    using type = std::map<std::string, typename C::type, Compare>;
    static std::string wanted() { return "a map"; }
    static Status read(Cursor& c, type& out) {
        if (c.peek() != '{') return detail::fail(c.unexpected(wanted()));
        if (auto ok = c.begin_object(); !ok) return ok;
        type map;
        bool first = true;
        std::string scratch;
        while (true) {
            auto key = c.next_key(first, scratch);
            if (!key) return detail::fail(key.error());
            if (!*key) break;
            // The key view may lie in scratch, which the next next_key call reuses, so the name is
            // copied before the loop goes on.
            std::string name(**key);
            c.skip_whitespace();
            typename C::type element{};
            if (auto ok = C::read(c, element); !ok) return ok;
            // {"a":1,"a":2} ends with a = 2. The earlier value is still read in full, so it must
            // be valid for the element type too.
            map.insert_or_assign(std::move(name), std::move(element));
        }
        c.leave();
        out = std::move(map);
        return {};
    }
    static Status read(const Value& v, TreeForm form, type& out) {
        const Object* object = v.if_object();
        if (object == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        type map;
        for (const auto& [key, element] : *object) {
            typename C::type item{};
            if (auto ok = C::read(element, form, item); !ok) return ok;
            // The end hint makes each insertion cheap when the tree's keys come in the map's own
            // order. In another order the entries are still placed correctly, only more slowly.
            map.emplace_hint(map.end(), key, std::move(item));
        }
        out = std::move(map);
        return {};
    }
    static void write(Writer& w, const type& map) {
        w.begin_object();
        for (const auto& [key, element] : map) {
            w.key(key);
            C::write(w, element);
        }
        w.end_object();
    }
    static Value to_value(const type& map, ValueSink& sink) {
        Object object;
        for (const auto& [key, element] : map) {
            // Must be set before the element is converted, so that an error can name it. An inner
            // map overwrites it: for a NaN under b inside a, the message names b.
            sink.key = key;
            object.emplace_hint(object.end(), key, C::to_value(element, sink));
        }
        return Value(std::move(object));
    }
};

// A pair as an array of exactly two elements.
template <class A, class B>
struct PairCodec {
    using type = std::pair<typename A::type, typename B::type>;
    static std::string wanted() { return "a tuple of size 2"; }
    static Status read(Cursor& c, type& out) {
        if (c.peek() != '[') return detail::fail(c.unexpected(wanted()));
        if (auto ok = c.begin_array(); !ok) return ok;
        type pair{};
        bool first = true;
        // Asks for exactly two elements and picks the codec by position. The local pair reaches
        // out only after the closing bracket has been accepted.
        for (int index = 0; index < 2; ++index) {
            auto more = c.next_element(first);
            if (!more) return detail::fail(more.error());
            // The array ended too soon. The index equals the number of elements read, so []
            // reports length 0 and [5] length 1.
            if (!*more)
                return detail::fail(
                    c.error_at_last_read(msg::invalid_length(static_cast<std::uint64_t>(index), wanted())));
            c.skip_whitespace();
            auto ok = index == 0 ? A::read(c, pair.first) : B::read(c, pair.second);
            if (!ok) return ok;
        }
        // The loop never asks for a third element, so whatever follows the second is left to this
        // call to judge.
        if (auto ok = c.end_fixed_array(); !ok) return ok;
        c.leave();
        out = std::move(pair);
        return {};
    }
    static Status read(const Value& v, TreeForm form, type& out) {
        const Array* array = v.if_array();
        if (array == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        type pair{};
        // The elements are read before a surplus is looked for, so in [true, 2, 3] read as two
        // numbers the error is about true, not about the length.
        for (std::size_t index = 0; index < 2; ++index) {
            if (index >= array->size()) return detail::fail(tree_error(msg::invalid_length(index, wanted())));
            auto ok = index == 0 ? A::read((*array)[0], form, pair.first) : B::read((*array)[1], form, pair.second);
            if (!ok) return ok;
        }
        // Here the real length is known: [1, 2, 3] reports 3. The two forms word the expected
        // length differently.
        if (array->size() > 2)
            return detail::fail(
                tree_error(msg::invalid_length(array->size(), form == TreeForm::value ? std::string(msg::fewer_elements)
                                                                                      : msg::elements_in_sequence(2))));
        out = std::move(pair);
        return {};
    }
    static void write(Writer& w, const type& pair) {
        w.begin_array();
        A::write(w, pair.first);
        B::write(w, pair.second);
        w.end_array();
    }
    static Value to_value(const type& pair, ValueSink& sink) {
        Array array;
        array.push_back(A::to_value(pair.first, sink));
        array.push_back(B::to_value(pair.second, sink));
        return Value(std::move(array));
    }
};

// Any JSON value, kept as a tree.
struct ValueCodec {
    using type = Value;
    static std::string wanted() { return "any valid JSON value"; }
    // Accepts any kind of value, so it can fail only on what read_tree refuses, never on a type
    // mismatch.
    static Status read(Cursor& c, Value& out) {
        auto tree = c.read_tree();
        if (!tree) return detail::fail(tree.error());
        out = std::move(*tree);
        return {};
    }
    // Copies the whole subtree; out does not depend on the source tree afterwards.
    static Status read(const Value& v, TreeForm, Value& out) {
        out = v;
        return {};
    }
    static void write(Writer& w, const Value& v) { w.value(v); }
    static Value to_value(const Value& v, ValueSink&) { return v; }
};

// The data of a unit variant: null (in the payload form also {}).
struct Unit {
    // Unit holds no data, so any two are equal. Defining this lets types that contain one default
    // their own comparison.
    friend bool operator==(Unit, Unit) = default;
};

// The reads leave the Unit parameter alone, since success is all they have to tell. From text only
// null is accepted; {} passes only in a payload tree.
struct UnitCodec {
    using type = Unit;
    static std::string wanted() { return std::string(msg::wanted_unit); }
    static Status read(Cursor& c, Unit&) {
        if (c.peek() == 'n') return c.read_literal("null");
        return detail::fail(c.unexpected(wanted()));
    }
    static Status read(const Value& v, TreeForm form, Unit&) {
        if (v.is_null()) return {};
        if (form == TreeForm::payload) {
            const Object* object = v.if_object();
            // The object must be empty: one with any key falls through to the type error.
            if (object != nullptr && object->empty()) return {};
        }
        return detail::fail(tree_unexpected(v, form, wanted()));
    }
    static void write(Writer& w, Unit) { w.null(); }
    static Value to_value(Unit, ValueSink&) { return Value(); }
};

// From here on C++ types are matched to codecs. The full specializations cover single types; the
// partial ones below build a codec from those of their parts.
template <>
struct DefaultCodec<std::string> {
    using type = StringCodec;
};
template <>
struct DefaultCodec<bool> {
    using type = BoolCodec;
};
template <>
struct DefaultCodec<std::uint8_t> {
    using type = U8;
};
template <>
struct DefaultCodec<std::uint16_t> {
    using type = U16;
};
template <>
struct DefaultCodec<std::uint32_t> {
    using type = U32;
};
// One C++ type can have only one default, and for this one it is U64. A field that should say
// "usize" in its errors must name Usize itself.
template <>
struct DefaultCodec<std::uint64_t> {
    using type = U64;
};
template <>
struct DefaultCodec<std::int8_t> {
    using type = I8;
};
template <>
struct DefaultCodec<std::int16_t> {
    using type = I16;
};
template <>
struct DefaultCodec<std::int32_t> {
    using type = I32;
};
template <>
struct DefaultCodec<std::int64_t> {
    using type = I64;
};
template <>
struct DefaultCodec<float> {
    using type = F32;
};
template <>
struct DefaultCodec<double> {
    using type = F64;
};
template <>
struct DefaultCodec<Value> {
    using type = ValueCodec;
};
template <>
struct DefaultCodec<Unit> {
    using type = UnitCodec;
};
// Nesting resolves from the outside in: std::optional<std::vector<bool>> becomes
// OptionalCodec<ListCodec<BoolCodec>>.
template <class T>
struct DefaultCodec<std::optional<T>> {
    using type = OptionalCodec<CodecOf<T>>;
};
template <class T>
struct DefaultCodec<std::vector<T>> {
    using type = ListCodec<CodecOf<T>>;
};
// Only maps with std::string keys match. The map's own ordering is carried into the codec, so its
// type is exactly the field's type.
template <class T, class Compare>
struct DefaultCodec<std::map<std::string, T, Compare>> {
    using type = MapCodec<CodecOf<T>, Compare>;
};
// Each half gets its own default codec, so the two may differ in type.
template <class A, class B>
struct DefaultCodec<std::pair<A, B>> {
    using type = PairCodec<CodecOf<A>, CodecOf<B>>;
};

// Records and enums: the descriptor names its codec.
template <class T>
concept Described = requires {
    describe_json(Type<T>{});
};
// Chosen for types with a describe_json found through their namespace. The call stands inside
// decltype and is never run; only its type is used. A describe_json that returns auto must be
// defined, not just declared, before a codec for T is first asked for.
template <Described T>
struct DefaultCodec<T> {
    using type = typename decltype(describe_json(Type<T>{}))::template codec<T>;
};

}  // namespace kelvoranth::json
