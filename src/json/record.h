#pragma once
// Record descriptors: a record is described once, by its fields in declaration
// order (key, member pointer or accessor, absence rule, optional codec), and
// gets every reader and writer from that description:
//
//   constexpr auto describe_json(json::Type<CacheMeta>) {
//       return json::record<CacheMeta>("CacheMeta",
//           json::optional("etag", &CacheMeta::etag),
//           json::required("checked", &CacheMeta::checked));
//   }
//
// Defaults are the record's own member initialisers: a read starts from R{}.

#include <array>
#include <functional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "json/codec.h"

namespace kelvoranth::json {

enum class Absence : unsigned char {
    required,   // the key must be present
    optional,   // absent or null gives none; in an array it holds its place
    defaulted,  // absent (or missing from the end of an array) keeps R{}'s value
};

enum class Omit : unsigned char {
    never,
    when_none,   // the writers leave the key out when the optional is none
    when_empty,  // ... or when the list (string, map) is empty
};

template <class C, class Proj>
struct Field {
    std::string_view key;
    Proj proj;
    Absence absence;
    Omit omit = Omit::never;

    [[nodiscard]] constexpr Field omitted_when_none() const {
        Field f = *this;
        f.omit = Omit::when_none;
        return f;
    }
    [[nodiscard]] constexpr Field omitted_when_empty() const {
        Field f = *this;
        f.omit = Omit::when_empty;
        return f;
    }
};

// C names the field's codec; void takes the member type's default codec.
template <class C = void, class Proj>
constexpr Field<C, Proj> required(std::string_view key, Proj proj) {
    return {key, proj, Absence::required};
}
template <class C = void, class Proj>
constexpr Field<C, Proj> optional(std::string_view key, Proj proj) {
    return {key, proj, Absence::optional};
}
template <class C = void, class Proj>
constexpr Field<C, Proj> defaulted(std::string_view key, Proj proj) {
    return {key, proj, Absence::defaulted};
}

template <class R>
struct RecordCodec;

template <class R, class... F>
struct RecordDesc {
    template <class T>
    using codec = RecordCodec<T>;

    // The wanted text is "struct " and this name; a variant read as a record
    // names itself "variant Action::Select".
    std::string_view name;
    std::tuple<F...> fields;
    bool refuses_unknown = false;

    [[nodiscard]] constexpr RecordDesc refusing_unknown() const {
        RecordDesc d = *this;
        d.refuses_unknown = true;
        return d;
    }
};

template <class R, class... F>
constexpr RecordDesc<R, F...> record(std::string_view name, F... fields) {
    static_assert(sizeof...(F) > 0, "a record has at least one field");
    return RecordDesc<R, F...>{name, std::tuple<F...>{fields...}};
}

namespace detail {

template <class R, class Proj>
using member_t = std::remove_cvref_t<std::invoke_result_t<const Proj&, R&>>;

template <class R, class FieldT>
struct FieldTraits;
template <class R, class C, class Proj>
struct FieldTraits<R, Field<C, Proj>> {
    using member = member_t<R, Proj>;
    using codec = std::conditional_t<std::is_void_v<C>, CodecOf<member>, C>;
};

template <class T>
bool is_none(const T& v) {
    if constexpr (requires { v.has_value(); })
        return !v.has_value();
    else
        return false;
}
template <class T>
bool is_empty(const T& v) {
    if constexpr (requires { v.empty(); })
        return v.empty();
    else
        return false;
}

}  // namespace detail

template <class R>
struct RecordCodec {
    using type = R;
    static constexpr auto descriptor = describe_json(Type<R>{});
    static constexpr std::size_t field_count = std::tuple_size_v<decltype(descriptor.fields)>;

    template <std::size_t I>
    using field_type = std::remove_cvref_t<decltype(std::get<I>(descriptor.fields))>;
    template <std::size_t I>
    using field_codec = typename detail::FieldTraits<R, field_type<I>>::codec;

    static std::string wanted() { return "struct " + std::string(descriptor.name); }

    static constexpr std::array<std::string_view, field_count> keys = [] {
        std::array<std::string_view, field_count> names{};
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((names[I] = std::get<I>(descriptor.fields).key), ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        return names;
    }();

    // Each key as the writer puts it, made once when compiled: in quotation
    // marks and followed by its colon, all in one text; `written_at` holds
    // where each begins (and where the last ends). A key that would need an
    // escape is written through the escaping call instead.
    static constexpr bool plain_key(std::string_view key) {
        for (const char c : key)
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return false;
        return true;
    }
    static constexpr std::array<std::size_t, field_count + 1> written_at = [] {
        std::array<std::size_t, field_count + 1> at{};
        for (std::size_t i = 0; i < field_count; ++i) at[i + 1] = at[i] + keys[i].size() + 3;
        return at;
    }();
    static constexpr std::array<char, written_at[field_count] + 1> written_keys = [] {
        std::array<char, written_at[field_count] + 1> text{};
        for (std::size_t i = 0; i < field_count; ++i) {
            std::size_t at = written_at[i];
            text[at++] = '"';
            for (const char c : keys[i]) text[at++] = c;
            text[at++] = '"';
            text[at] = ':';
        }
        return text;
    }();

    template <std::size_t I>
    static void write_key(Writer& w) {
        if constexpr (plain_key(keys[I]))
            w.written_key(std::string_view(written_keys.data() + written_at[I], written_at[I + 1] - written_at[I]),
                          keys[I]);
        else
            w.key(keys[I]);
    }

    template <std::size_t I>
    static auto& member(R& r) {
        return std::invoke(std::get<I>(descriptor.fields).proj, r);
    }
    template <std::size_t I>
    static const auto& member(const R& r) {
        return std::invoke(std::get<I>(descriptor.fields).proj, r);
    }

    static std::size_t find_key(std::string_view key) {
        std::size_t found = field_count;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((keys[I] == key ? (found = I, true) : false) || ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        return found;
    }

    // Calls fn(std::integral_constant<I>) for the field of a runtime index.
    template <class Fn>
    static Status with_field(std::size_t index, Fn&& fn) {
        Status result;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((index == I ? (result = fn(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        return result;
    }

    // After the object: absent fields take their absence rule, in declaration
    // order; the first required one is named.
    template <class MakeError>
    static Status settle_absent(const std::array<bool, field_count>& seen, R& out, MakeError&& make_error) {
        Status result;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((seen[I] || settle_one<I>(out, result, make_error)) && ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        return result;
    }
    template <std::size_t I, class MakeError>
    static bool settle_one(R& out, Status& result, MakeError& make_error) {
        const auto& f = std::get<I>(descriptor.fields);
        if (f.absence == Absence::required) {
            result = detail::fail(make_error(msg::missing_field(f.key)));
            return false;
        }
        if (f.absence == Absence::optional) {
            if constexpr (requires { member<I>(out).reset(); }) member<I>(out).reset();
        }
        return true;
    }

    // The array ended before field I: defaulted fields keep R{}'s value, any
    // other field fails with "invalid length" naming its position.
    template <class MakeError>
    static Status settle_short_array(std::size_t from, MakeError&& make_error) {
        for (std::size_t i = from; i < field_count; ++i) {
            if (absence_of(i) != Absence::defaulted)
                return detail::fail(make_error(msg::invalid_length(i, msg::with_elements(wanted(), field_count))));
        }
        return {};
    }
    static Absence absence_of(std::size_t index) {
        Absence a = Absence::required;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((index == I ? (a = std::get<I>(descriptor.fields).absence, true) : false) || ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        return a;
    }

    template <std::size_t I>
    static constexpr void check_field() {
        if constexpr (std::get<I>(descriptor.fields).absence == Absence::optional)
            static_assert(
                requires { field_codec<I>::nullable; }, "an optional field needs an optional member");
    }

    // ---- text and bytes forms -------------------------------------------------

    static Status read(Cursor& c, R& out) {
        const int ch = c.peek();
        if (ch != '{' && ch != '[') return detail::fail(c.unexpected(wanted()));
        R value{};
        auto ok = ch == '{' ? read_object(c, value) : read_array(c, value);
        if (!ok) return ok;
        out = std::move(value);
        return {};
    }

    static Status read_object(Cursor& c, R& out) {
        if (auto ok = c.begin_object(); !ok) return ok;
        std::array<bool, field_count> seen{};
        bool first = true;
        std::string scratch;
        while (true) {
            auto key = c.next_key(first, scratch);
            if (!key) return detail::fail(key.error());
            if (!*key) break;
            const std::size_t index = find_key(**key);
            if (index == field_count) {
                if (descriptor.refuses_unknown) return detail::fail(c.error_at_key(msg::unknown_field(**key, keys)));
                c.skip_whitespace();
                if (auto ok = c.skip_value(); !ok) return ok;
                continue;
            }
            if (seen[index]) return detail::fail(c.error_at_key(msg::duplicate_field(keys[index])));
            seen[index] = true;
            if (c.skip_whitespace() < 0) return detail::fail(c.no_value_here());
            auto ok = with_field(index, [&](auto i) -> Status {
                check_field<i>();
                return field_codec<i>::read(c, member<i>(out));
            });
            if (!ok) return ok;
        }
        c.leave();
        return settle_absent(seen, out, [&](std::string message) { return c.error_at_last_read(message); });
    }

    template <std::size_t I = 0>
    static Status read_elements_text(Cursor& c, R& out, bool& first) {
        if constexpr (I == field_count) {
            return c.end_fixed_array();
        } else {
            auto more = c.next_element(first);
            if (!more) return detail::fail(more.error());
            if (!*more)
                return settle_short_array(I, [&](std::string message) { return c.error_at_last_read(message); });
            if (c.skip_whitespace() < 0) return detail::fail(c.no_value_here());
            check_field<I>();
            if (auto ok = field_codec<I>::read(c, member<I>(out)); !ok) return ok;
            return read_elements_text<I + 1>(c, out, first);
        }
    }

    static Status read_array(Cursor& c, R& out) {
        if (auto ok = c.begin_array(); !ok) return ok;
        bool first = true;
        if (auto ok = read_elements_text(c, out, first); !ok) return ok;
        c.leave();
        return {};
    }

    // ---- value and payload forms ----------------------------------------------

    static Status read(const Value& v, TreeForm form, R& out) {
        R value{};
        Status ok;
        if (const Object* object = v.if_object())
            ok = read_members(*object, form, {}, value);
        else if (const Array* array = v.if_array())
            ok = read_elements(*array, form, value);
        else
            return detail::fail(tree_unexpected(v, form, wanted()));
        if (!ok) return ok;
        out = std::move(value);
        return {};
    }

    // The members of an object in key order; `ignored` (a tag key) is passed over.
    static Status read_members(const Object& object, TreeForm form, std::string_view ignored, R& out) {
        std::array<bool, field_count> seen{};
        for (const auto& [key, element] : object) {
            if (!ignored.empty() && key == ignored) continue;
            const std::size_t index = find_key(key);
            if (index == field_count) {
                if (descriptor.refuses_unknown) return detail::fail(tree_error(msg::unknown_field(key, keys)));
                continue;
            }
            seen[index] = true;
            auto ok = with_field(index, [&](auto i) -> Status {
                check_field<i>();
                return field_codec<i>::read(element, form, member<i>(out));
            });
            if (!ok) return ok;
        }
        return settle_absent(seen, out, [](std::string message) { return tree_error(std::move(message)); });
    }

    // The elements of an array form, field by field; then its length.
    static Status read_elements(std::span<const Value> elements, TreeForm form, R& out) {
        Status result;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((read_element<I>(elements, form, out, result)) && ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        if (!result) return result;
        if (elements.size() > field_count) {
            const std::string wanted_text =
                form == TreeForm::value ? std::string(msg::fewer_elements) : msg::elements_in_sequence(field_count);
            return detail::fail(tree_error(msg::invalid_length(elements.size(), wanted_text)));
        }
        return {};
    }
    template <std::size_t I>
    static bool read_element(std::span<const Value> elements, TreeForm form, R& out, Status& result) {
        if (I >= elements.size()) {
            result = settle_short_array(I, [](std::string message) { return tree_error(std::move(message)); });
            return false;
        }
        check_field<I>();
        result = field_codec<I>::read(elements[I], form, member<I>(out));
        return result.has_value();
    }

    // ---- writers --------------------------------------------------------------

    template <std::size_t I>
    static bool omitted(const R& r) {
        const auto& f = std::get<I>(descriptor.fields);
        if (f.omit == Omit::when_none) return detail::is_none(member<I>(r));
        if (f.omit == Omit::when_empty) return detail::is_empty(member<I>(r));
        return false;
    }

    // The members alone, for writers that put something before them (a tag).
    static void write_members(Writer& w, const R& r) {
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((omitted<I>(r) ? void() : (write_key<I>(w), field_codec<I>::write(w, member<I>(r)))), ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
    }

    static void write(Writer& w, const R& r) {
        w.begin_object();
        write_members(w, r);
        w.end_object();
    }

    // The field indices in ascending byte order of their keys (stable: of a
    // repeated key the later field comes later, and so wins).
    static constexpr std::array<std::size_t, field_count> key_order = [] {
        std::array<std::size_t, field_count> order{};
        for (std::size_t i = 0; i < field_count; ++i) order[i] = i;
        for (std::size_t i = 1; i < field_count; ++i)
            for (std::size_t j = i; j > 0 && keys[order[j]] < keys[order[j - 1]]; --j)
                std::swap(order[j], order[j - 1]);
        return order;
    }();

    static constexpr bool keys_unique = [] {
        for (std::size_t i = 1; i < field_count; ++i)
            if (keys[key_order[i]] == keys[key_order[i - 1]]) return false;
        return true;
    }();

    // Straight into an empty object, in key order. Not where floats may be
    // refused: there the values are made in declaration order, so a refusal
    // names the first such field whatever the keys are.
    static void append_members_in_key_order(Object& object, const R& r, ValueSink& sink) {
        // clang-format off
        [&]<std::size_t... J>(std::index_sequence<J...>) {
            ((omitted<key_order[J]>(r)
                  ? void()
                  : (sink.key = keys[key_order[J]],
                     object.append_in_order(std::string(keys[key_order[J]]),
                                            field_codec<key_order[J]>::to_value(member<key_order[J]>(r), sink)))),
             ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
    }

    static void insert_members(Object& object, const R& r, ValueSink& sink) {
        object.reserve(object.size() + field_count);
        if (keys_unique && object.empty() && sink.non_finite == NonFinite::null)
            return append_members_in_key_order(object, r, sink);
        std::array<Value, field_count> values;
        std::array<bool, field_count> present{};
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((omitted<I>(r) ? void()
                            : (sink.key = keys[I], values[I] = field_codec<I>::to_value(member<I>(r), sink),
                               present[I] = true, void())),
             ...);
        }(std::make_index_sequence<field_count>{});
        // clang-format on
        for (const std::size_t i : key_order)
            if (present[i]) object.insert_or_assign(std::string(keys[i]), std::move(values[i]));
    }

    static Value to_value(const R& r, ValueSink& sink) {
        Object object;
        insert_members(object, r, sink);
        return Value(std::move(object));
    }
};

}  // namespace kelvoranth::json
