#pragma once
// actions/variant_table.h: how one row of the action table is written.
// A row names the variant's wire name and variant name and lists its fields in
// declaration order with their kind and presence; the decoder, the "with N
// elements" texts, the list of wire names and the page's TypeScript type all
// read these rows. Compile-time only.
//
//   constexpr auto describe_json(json::Type<Later>) {
//       return struct_variant<Later, "Later">("later", json::required("repo", &Later::repo),
//                                             json::required("remote", &Later::remote));
//   }
//   constexpr auto describe_json(json::Type<StopBulk>) { return unit_variant<StopBulk, "StopBulk">("stop_bulk"); }

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "json/json.h"

namespace kelvoranth::actions {

// The size kind: positions, counts and menu choices. The same C++ type as u64,
// so its fields name this codec for their own expected text.
using Size = json::Usize;
using MaybeSize = json::OptionalCodec<json::Usize>;

namespace table {

// "variant Action::" and the variant name: what the refusals put after "struct ".
template <json::Name Variant>
inline constexpr auto record_title = [] {
    constexpr std::string_view prefix = "variant Action::";
    constexpr std::string_view name = Variant.view();
    std::array<char, prefix.size() + name.size()> out{};
    std::copy(prefix.begin(), prefix.end(), out.begin());
    std::copy(name.begin(), name.end(), out.begin() + prefix.size());
    return out;
}();

// The wire name is the variant name with an underscore before every capital
// but the first and every letter in lower case; a digit stays with its word.
constexpr bool is_wire_name_of(std::string_view wire, std::string_view variant) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < variant.size(); ++i) {
        char c = variant[i];
        if (c >= 'A' && c <= 'Z') {
            if (i != 0 && (at >= wire.size() || wire[at++] != '_')) return false;
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (at >= wire.size() || wire[at++] != c) return false;
    }
    return at == wire.size();
}

}  // namespace table

// A struct variant: read by the engine's record codec from the members beside
// `type` or the elements after the tag.
template <class V, json::Name Variant, class... F>
struct StructVariantDesc {
    template <class T>
    using codec = json::RecordCodec<T>;

    static constexpr std::string_view variant = Variant.view();
    std::string_view wire;
    std::string_view name;  // "variant Action::Select"
    std::tuple<F...> fields;
    bool refuses_unknown = false;  // members a variant lacks are always ignored
};

// A unit variant: no fields; `decode_action` checks its rest itself.
template <class V, json::Name Variant>
struct UnitVariantDesc {
    static constexpr std::string_view variant = Variant.view();
    std::string_view wire;
};

template <class V, json::Name Variant, class... F>
constexpr StructVariantDesc<V, Variant, F...> struct_variant(std::string_view wire, F... fields) {
    static_assert(sizeof...(F) > 0, "a variant without fields is a unit variant");
    constexpr auto& title = table::record_title<Variant>;
    return {wire, std::string_view(title.data(), title.size()), std::tuple<F...>{fields...}};
}

template <class V, json::Name Variant>
constexpr UnitVariantDesc<V, Variant> unit_variant(std::string_view wire) {
    return {wire};
}

namespace table {

template <class T>
struct IsStructDesc : std::false_type {};
template <class V, json::Name N, class... F>
struct IsStructDesc<StructVariantDesc<V, N, F...>> : std::true_type {};
template <class T>
struct IsUnitDesc : std::false_type {};
template <class V, json::Name N>
struct IsUnitDesc<UnitVariantDesc<V, N>> : std::true_type {};

template <class V>
using desc_t = decltype(describe_json(json::Type<V>{}));

}  // namespace table

// clang-format off
template <class V>
concept StructVariant = requires { typename table::desc_t<V>; } && table::IsStructDesc<table::desc_t<V>>::value;
template <class V>
concept UnitVariant = requires { typename table::desc_t<V>; } && table::IsUnitDesc<table::desc_t<V>>::value;
// clang-format on
template <class V>
concept ActionVariant = StructVariant<V> || UnitVariant<V>;

template <ActionVariant V>
inline constexpr auto variant_row = describe_json(json::Type<V>{});

// The variants of one area of the table, in index order.
template <ActionVariant... V>
struct TypeList {};

template <class... Lists>
struct Concat;
template <class... A>
struct Concat<TypeList<A...>> {
    using type = TypeList<A...>;
};
template <class... A, class... B, class... Rest>
struct Concat<TypeList<A...>, TypeList<B...>, Rest...> {
    using type = typename Concat<TypeList<A..., B...>, Rest...>::type;
};

// Members compare field by field, so actions built in code and decoded ones
// can be compared.
template <StructVariant V>
bool operator==(const V& a, const V& b) {
    using Codec = json::RecordCodec<V>;
    // clang-format off
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((Codec::template member<I>(a) == Codec::template member<I>(b)) && ...);
    }(std::make_index_sequence<Codec::field_count>{});
    // clang-format on
}
template <UnitVariant V>
constexpr bool operator==(const V&, const V&) {
    return true;
}

}  // namespace kelvoranth::actions
