/*
 * Reads and writes enums by way of a name's position in its descriptor's list. Reading looks up
 * the index of the name; for variants with data, with_alternative turns that run-time index into a
 * compile-time one, so that the codec of the chosen alternative can read the data. Writing goes
 * from the value back to the name. The codecs fetch their descriptor from describe_json at compile
 * time. Each read works on locals and assigns out only at the end, so a failed read leaves out as
 * it was.
 */
#pragma once
// Enum descriptors: unit enums (bare names), externally tagged enums with
// data ({"name": data}) and internally tagged enums (a tag member names the
// variant; read from trees only). Data-carrying enums are std::variant, one
// alternative per variant in declaration order; json::Unit marks a unit variant.

#include <array>
#include <span>
#include <variant>

#include "json/record.h"

namespace kelvoranth::json {

// Ties one name in the JSON to one enumerator. The name is a view, so its characters must outlive
// the descriptor, as those of a literal do.
template <class E>
struct Variant {
    std::string_view name;
    E value;
};

// Declared ahead because each descriptor below names its codec before the codec is defined.
template <class E>
struct UnitEnumCodec;
template <class E>
struct ExternalEnumCodec;
template <class E>
struct InternalEnumCodec;

template <class E, std::size_t N>
struct UnitEnumDesc {
    template <class T>
    using codec = UnitEnumCodec<T>;
    std::string_view name;
    std::array<Variant<E>, N> variants;
};

template <class E, std::size_t N>
constexpr UnitEnumDesc<E, N> unit_enum(std::string_view name, const Variant<E> (&variants)[N]) {
    return {name, std::to_array(variants)};
}

template <class E, std::size_t N>
struct ExternalEnumDesc {
    template <class T>
    using codec = ExternalEnumCodec<T>;
    std::string_view name;
    std::array<std::string_view, N> names;  // one per alternative of E
};

template <class E, std::size_t N>
constexpr ExternalEnumDesc<E, N> external_enum(std::string_view name, const std::string_view (&names)[N]) {
    // Only the number is checked, not the order: names[i] belongs to alternative i, so two swapped
    // names would compile and trade meanings.
    static_assert(std::variant_size_v<E> == N, "one name per alternative");
    return {name, std::to_array(names)};
}

template <class E, std::size_t N>
struct InternalEnumDesc {
    template <class T>
    using codec = InternalEnumCodec<T>;
    std::string_view name;
    std::string_view tag;
    std::array<std::string_view, N> names;
    // Whether a non-negative integer may name the variant by its index.
    bool accepts_index = true;
};

template <class E, std::size_t N>
constexpr InternalEnumDesc<E, N> internal_enum(std::string_view name, std::string_view tag,
                                               const std::string_view (&names)[N], bool accepts_index = true) {
    static_assert(std::variant_size_v<E> == N, "one name per alternative");
    return {name, tag, std::to_array(names), accepts_index};
}

namespace detail {

// Compares exact bytes and takes the first match. N, one past the last index, means not found, and
// callers must test for it before using the result as an index.
template <std::size_t N>
std::size_t find_name(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return N;
}

// In the text forms an enum is a name, or an object of one member whose key
// is the name; `data` reads that member's value for variant i.
template <std::size_t N, class Data>
Status read_text_enum(Cursor& c, const std::array<std::string_view, N>& names, std::size_t& index, Data&& data,
                      bool& named_by_string) {
    // On success index is below N, and named_by_string is true if a bare name was read and data
    // never ran. In {"line": 5} the cursor is on the 5 when data is called.
    const int ch = c.peek();
    std::string scratch;
    if (ch == '"') {
        auto name = c.read_string(scratch);
        if (!name) return fail(name.error());
        index = find_name(names, *name);
        if (index == N) return fail(c.error_at_last_read(msg::unknown_variant(*name, names)));
        named_by_string = true;
        return {};
    }
    if (ch != '{') return fail(c.no_value_here());
    // Takes one from the nesting allowance; leave() below gives it back on success only. To go on
    // after a failure, a reader needs Cursor::return_to, which restores it.
    if (auto ok = c.begin_object(); !ok) return ok;
    int next = c.skip_whitespace();
    if (next == '}') return fail(c.error_here(msg::expected_value));
    if (next != '"') {
        if (next < 0) return fail(c.error_at_last_read(msg::eof_object));
        return fail(c.error_here(msg::key_must_be_string));
    }
    auto name = c.read_string(scratch);
    if (!name) return fail(name.error());
    index = find_name(names, *name);
    if (index == N) return fail(c.error_at_last_read(msg::unknown_variant(*name, names)));
    next = c.skip_whitespace();
    if (next != ':') {
        if (next < 0) return fail(c.error_at_last_read(msg::eof_object));
        return fail(c.error_here(msg::expected_colon));
    }
    c.advance();
    if (c.skip_whitespace() < 0) return fail(c.no_value_here());
    named_by_string = false;
    if (auto ok = data(index); !ok) return ok;
    next = c.skip_whitespace();
    // Exactly one member is allowed: in {"a":1,"b":2} the error falls on the comma.
    if (next != '}') {
        if (next < 0) return fail(c.error_at_last_read(msg::eof_object));
        return fail(c.error_here(msg::expected_value));
    }
    c.advance();
    c.leave();
    return {};
}

// In the trees: a string, or an object with exactly one key.
template <std::size_t N>
Status read_tree_enum_name(const Value& v, TreeForm form, const std::array<std::string_view, N>& names,
                           std::size_t& index, const Value*& data) {
    if (const std::string* name = v.if_string()) {
        index = find_name(names, *name);
        if (index == N) return fail(tree_error(msg::unknown_variant(*name, names)));
        data = nullptr;
        return {};
    }
    const Object* object = v.if_object();
    if (object == nullptr) return fail(tree_unexpected(v, form, msg::wanted_string_or_map));
    if (object->size() != 1) return fail(tree_error(msg::invalid_value(msg::found_map, msg::wanted_single_key)));
    // The size test above keeps an empty object from reaching this dereference.
    const auto& [key, value] = *object->begin();
    index = find_name(names, key);
    if (index == N) return fail(tree_error(msg::unknown_variant(key, names)));
    // Points into v and copies nothing, so it is good only as long as v lives.
    data = &value;
    return {};
}

// Calls fn with a constant equal to index, so that fn can use it as a template argument. For index
// 1 of 3 the fold passes over 0, calls fn for 1 and stops before 2. fn is compiled for each
// alternative of E and must be valid for all of them, hence the if constexpr in the callers.
template <class E, class Fn>
Status with_alternative(std::size_t index, Fn&& fn) {
    // Stays a success if index matches no alternative, so callers must have refused an unknown
    // name first.
    Status result;
    // clang-format off
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((index == I ? (result = fn(std::integral_constant<std::size_t, I>{}), true) : false) || ...);
    }(std::make_index_sequence<std::variant_size_v<E>>{});
    // clang-format on
    return result;
}

}  // namespace detail

template <class E>
struct UnitEnumCodec {
    using type = E;
    // Evaluated at compile time, so a constexpr describe_json for Type<E> must be declared before
    // the codec is used.
    static constexpr auto descriptor = describe_json(Type<E>{});
    static constexpr std::size_t count = descriptor.variants.size();
    // The shared lookups take a plain list of names; the order is kept, so an index found here
    // also fits descriptor.variants.
    static constexpr std::array<std::string_view, count> names = [] {
        std::array<std::string_view, count> out{};
        for (std::size_t i = 0; i < count; ++i) out[i] = descriptor.variants[i].name;
        return out;
    }();

    static std::string wanted() { return std::string(msg::wanted_string_or_map); }

    static Status read(Cursor& c, E& out) {
        std::size_t index = count;
        bool by_string = false;
        auto ok = detail::read_text_enum(
            c, names, index,
            [&](std::size_t) {
                Unit unit;
                return UnitCodec::read(c, unit);
            },
            by_string);
        if (!ok) return ok;
        out = descriptor.variants[index].value;
        return {};
    }
    static Status read(const Value& v, TreeForm form, E& out) {
        std::size_t index = count;
        const Value* data = nullptr;
        if (auto ok = detail::read_tree_enum_name(v, form, names, index, data); !ok) return ok;
        // The object form carries a value, which must still pass as a unit.
        if (data != nullptr) {
            Unit unit;
            if (auto ok = UnitCodec::read(*data, form, unit); !ok) return ok;
        }
        out = descriptor.variants[index].value;
        return {};
    }
    // Scans in descriptor order, so if two names share an enumerator both are read but the first
    // is written. A value that the descriptor does not list gives an empty view.
    static std::string_view name_of(E e) {
        for (const auto& variant : descriptor.variants)
            if (variant.value == e) return variant.name;
        return {};
    }
    static void write(Writer& w, E e) { w.string(name_of(e)); }
    static Value to_value(E e, ValueSink&) { return Value(name_of(e)); }
};

// Puts a name around what each alternative's own codec reads and writes. With the names dot and
// line, a Unit in first place is written as "dot" and a record in second place as {"line": ...}.
template <class E>
struct ExternalEnumCodec {
    using type = E;
    static constexpr auto descriptor = describe_json(Type<E>{});
    static constexpr std::size_t count = std::variant_size_v<E>;
    template <std::size_t I>
    using alternative = std::variant_alternative_t<I, E>;
    template <std::size_t I>
    using alternative_codec = CodecOf<alternative<I>>;

    static std::string wanted() { return std::string(msg::wanted_string_or_map); }

    static Status read(Cursor& c, E& out) {
        std::size_t index = count;
        bool by_string = false;
        // Starts as the first alternative, which must be default constructible; so must the
        // others, as each is read into a default object.
        E value;
        auto ok = detail::read_text_enum(
            c, descriptor.names, index,
            [&](std::size_t i) {
                return detail::with_alternative<E>(i, [&](auto k) -> Status {
                    alternative<k> data{};
                    if (auto read = alternative_codec<k>::read(c, data); !read) return read;
                    // Chosen by index and not by type, so two alternatives of the same type stay
                    // distinct.
                    value.template emplace<k>(std::move(data));
                    return {};
                });
            },
            by_string);
        if (!ok) return ok;
        // After a bare name data never ran, so value does not hold the chosen alternative yet.
        // Only a Unit can be made from the name alone; the others fail as an invalid type.
        if (by_string) {
            ok = detail::with_alternative<E>(index, [&](auto k) -> Status {
                if constexpr (std::is_same_v<alternative<k>, Unit>) {
                    value.template emplace<k>();
                    return {};
                } else {
                    return detail::fail(c.error_at_last_read(
                        msg::invalid_type(msg::found_unit_variant, alternative_codec<k>::wanted())));
                }
            });
            if (!ok) return ok;
        }
        out = std::move(value);
        return {};
    }
    static Status read(const Value& v, TreeForm form, E& out) {
        std::size_t index = count;
        const Value* data = nullptr;
        if (auto ok = detail::read_tree_enum_name(v, form, descriptor.names, index, data); !ok) return ok;
        E value;
        auto ok = detail::with_alternative<E>(index, [&](auto k) -> Status {
            alternative<k> item{};
            if (data == nullptr) {
                // A Unit passes through here with its default item, as it has no data to read.
                if constexpr (!std::is_same_v<alternative<k>, Unit>)
                    return detail::fail(
                        tree_error(msg::invalid_type(msg::found_unit_variant, alternative_codec<k>::wanted())));
            } else if (auto read = alternative_codec<k>::read(*data, form, item); !read) {
                return read;
            }
            value.template emplace<k>(std::move(item));
            return {};
        });
        if (!ok) return ok;
        out = std::move(value);
        return {};
    }
    static void write(Writer& w, const E& e) {
        std::visit(
            [&]<class A>(const A& data) {
                // The name comes from index() because the visited type alone would not tell two
                // equal alternatives apart.
                const std::string_view name = descriptor.names[e.index()];
                if constexpr (std::is_same_v<A, Unit>) {
                    w.string(name);
                } else {
                    w.begin_object();
                    w.key(name);
                    CodecOf<A>::write(w, data);
                    w.end_object();
                }
            },
            e);
    }
    static Value to_value(const E& e, ValueSink& sink) {
        return std::visit(
            [&]<class A>(const A& data) -> Value {
                const std::string_view name = descriptor.names[e.index()];
                if constexpr (std::is_same_v<A, Unit>) {
                    return Value(name);
                } else {
                    Object object;
                    // The same sink goes down into the nested codec, so an error recorded there
                    // reaches whoever owns the sink.
                    object.emplace(std::string(name), CodecOf<A>::to_value(data, sink));
                    return Value(std::move(object));
                }
            },
            e);
    }
};

// Internally tagged: the tag member names the variant (by wire name, or by
// index where the enum allows it); a struct variant's fields are the other
// members (or, in the array form, the elements after the tag).
template <class E>
struct InternalEnumCodec {
    using type = E;
    static constexpr auto descriptor = describe_json(Type<E>{});
    static constexpr std::size_t count = std::variant_size_v<E>;
    template <std::size_t I>
    using alternative = std::variant_alternative_t<I, E>;

    static std::string wanted() { return "internally tagged enum " + std::string(descriptor.name); }

    // The variant that a tag value names.
    static ReadResult<std::size_t> tag_index(const Value& tag, TreeForm form) {
        if (const std::string* name = tag.if_string()) {
            const std::size_t index = detail::find_name(descriptor.names, *name);
            if (index == count) return std::unexpected(tree_error(msg::unknown_variant(*name, descriptor.names)));
            return index;
        }
        if (const std::uint64_t* number = tag.if_unsigned(); number != nullptr && descriptor.accepts_index) {
            // Tested before the cast, so a huge number cannot be cut down to a valid index where
            // size_t is narrower.
            if (*number >= count)
                return std::unexpected(
                    tree_error(msg::invalid_value(msg::found_unsigned(*number), msg::wanted_variant_index(count))));
            return static_cast<std::size_t>(*number);
        }
        return std::unexpected(tree_unexpected(tag, form, msg::wanted_variant_identifier));
    }

    // Needs a tree because the tag may stand anywhere among the members, yet the variant must be
    // known before its fields can be read.
    static Status read(const Value& v, TreeForm form, E& out) {
        const Object* object = v.if_object();
        const Array* array = v.if_array();
        if (object == nullptr && array == nullptr) return detail::fail(tree_unexpected(v, form, wanted()));
        // An empty array has no first element, so it counts as a missing tag and front() is not
        // called.
        const Value* tag = object != nullptr ? v.find(descriptor.tag) : (array->empty() ? nullptr : &array->front());
        if (tag == nullptr) return detail::fail(tree_error(msg::missing_field(descriptor.tag)));
        auto index = tag_index(*tag, form);
        if (!index) return detail::fail(index.error());
        E value;
        auto ok = detail::with_alternative<E>(*index, [&](auto k) -> Status {
            using A = alternative<k>;
            if constexpr (std::is_same_v<A, Unit>) {
                // The tag itself is not counted: ["dot", 1, 2] fails with length 2 where 0 was
                // wanted. Extra members in the object form are not looked at here.
                if (array != nullptr && array->size() > 1)
                    return detail::fail(tree_error(msg::invalid_length(array->size() - 1, msg::elements_in_sequence(0))));
                value.template emplace<k>();
                return {};
            } else {
                A data{};
                // The object still holds the tag member, so its key is passed along with it. The
                // array is passed without its first element: ["line", 3, 4] hands on 3 and 4, as a
                // span over the array in v.
                Status read = object != nullptr
                                  ? RecordCodec<A>::read_members(*object, form, descriptor.tag, data)
                                  : RecordCodec<A>::read_elements(std::span<const Value>(*array).subspan(1), form, data);
                if (!read) return read;
                value.template emplace<k>(std::move(data));
                return {};
            }
        });
        if (!ok) return ok;
        out = std::move(value);
        return {};
    }
    static void write(Writer& w, const E& e) {
        w.begin_object();
        w.key(descriptor.tag);
        w.string(descriptor.names[e.index()]);
        std::visit(
            [&]<class A>(const A& data) {
                // The fields go into the object already open here, so they stand beside the tag
                // and not one level down.
                if constexpr (!std::is_same_v<A, Unit>) RecordCodec<A>::write_members(w, data);
            },
            e);
        w.end_object();
    }
    static Value to_value(const E& e, ValueSink& sink) {
        Object object;
        std::visit(
            [&]<class A>(const A& data) {
                if constexpr (!std::is_same_v<A, Unit>) RecordCodec<A>::insert_members(object, data, sink);
            },
            e);
        // Set last and with insert_or_assign, so the tag wins if a field of the record has the
        // same key; emplace would keep the field.
        object.insert_or_assign(std::string(descriptor.tag), Value(descriptor.names[e.index()]));
        return Value(std::move(object));
    }
};

}  // namespace kelvoranth::json
