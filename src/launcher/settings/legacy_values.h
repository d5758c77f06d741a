#pragma once
// Steps shared by the readers of the older settings file (private to
// launcher/settings).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "json/json.h"
#include "launcher/settings/legacy_ron.h"
#include "ron/ron.h"

namespace kelvoranth::settings::legacy {

// Puts a value that was read into its field, or passes the failure on.
template <class T, class Into>
[[nodiscard]] ron::Status keep(ron::Result<T>&& value, Into& into) {
    if (!value) return std::unexpected(std::move(value.error()));
    into = std::move(*value);
    return {};
}

// The colon step, one record read by from_ron<T> (or "None", "Some(" record
// ")" or, when the text enables it, the bare record), the comma step.
template <class T>
[[nodiscard]] ron::Result<T> ron_next_record(ron::Reader& reader, bool& comma) {
    return ron::ron_next_value(reader, comma, [&] { return from_ron<T>(reader); });
}

template <class T>
[[nodiscard]] ron::Result<std::optional<T>> ron_next_opt_record(ron::Reader& reader, bool& comma) {
    return ron::ron_next_value(reader, comma,
                               [&] { return ron::read_optional(reader, [&] { return from_ron<T>(reader); }); });
}

// Unit enumerations read by name: `names` is the records' own declaration
// order, which the static_assert beside each table holds to the records'
// descriptor, so a value read as index i is the record's variant i.
template <class E, std::size_t N>
[[nodiscard]] constexpr bool in_declaration_order(const std::array<std::string_view, N>& names) {
    constexpr auto desc = describe_json(json::Type<E>{});
    if (desc.variants.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (desc.variants[i].name != names[i]) return false;
        if (static_cast<std::size_t>(desc.variants[i].value) != i) return false;
    }
    return true;
}

template <class E, std::size_t N>
[[nodiscard]] ron::Result<E> read_unit_enum(ron::Reader& reader, const std::array<std::string_view, N>& names,
                                            std::string_view enum_name) {
    auto index = ron::read_variant(reader, names, enum_name);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<E>(*index);
}

// The RON reader keeps its own copies of the memory-saving level and the
// output size (it depends on nothing of ours); a value crosses by its place.
static_assert(in_declaration_order<records::MemorySaver>(ron::memory_saver_names));
static_assert(in_declaration_order<records::OutputResolution>(ron::output_resolution_names));

template <class To, class From>
[[nodiscard]] ron::Status keep_enum(ron::Result<From>&& value, To& into) {
    if (!value) return std::unexpected(std::move(value.error()));
    into = static_cast<To>(static_cast<std::underlying_type_t<From>>(*value));
    return {};
}

}  // namespace kelvoranth::settings::legacy
