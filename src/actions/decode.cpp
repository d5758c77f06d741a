/*
 * Turns a JSON message into an Action through a table with one reader per variant. decode_action
 * separates the tag from the rest, visit_action_tag turns the tag into an index, and the reader at
 * that index builds the variant. Wire names, table and variant alternatives share this index, so
 * their order must agree.
 */
#include "actions/decode.h"

#include <array>
#include <span>
#include <utility>

namespace kelvoranth::actions {
namespace {

constexpr std::string_view tag_key = "type";
constexpr auto payload = json::TreeForm::payload;

// What follows the tag: the other members of the object form, or the elements
// after the tag of the array form.
struct Rest {
    // Null means the array form, where the elements count instead; the readers tell the two forms
    // apart by this pointer.
    const json::Object* members = nullptr;
    std::span<const json::Value> elements;
};

template <std::size_t I>
json::ReadResult<Action> read_variant(const Rest& rest) {
    using V = std::variant_alternative_t<I, Action::Variant>;
    V value{};
    if constexpr (UnitVariant<V>) {
        // The members of an object are ignored unseen; an array must end at its tag.
        if (rest.members == nullptr && !rest.elements.empty())
            return std::unexpected(
                json::tree_error(json::msg::invalid_length(rest.elements.size(), json::msg::elements_in_sequence(0))));
    } else {
        using Codec = json::RecordCodec<V>;
        // The object still contains the tag, so its key is passed along; in the array form the tag
        // has already been cut off.
        const json::Status read = rest.members != nullptr ? Codec::read_members(*rest.members, payload, tag_key, value)
                                                          : Codec::read_elements(rest.elements, payload, value);
        if (!read) return std::unexpected(read.error());
    }
    return Action(std::in_place_index<I>, std::move(value));
}

using VariantReader = json::ReadResult<Action> (*)(const Rest&);

// clang-format off
constexpr auto variant_readers = []<std::size_t... I>(std::index_sequence<I...>) {
    // Expands to read_variant<0>, read_variant<1> and so on, so that position i reads alternative
    // i.
    return std::array<VariantReader, action_count>{&read_variant<I>...};
}(std::make_index_sequence<action_count>{});
// clang-format on

}  // namespace

json::ReadResult<std::size_t> visit_action_tag(const json::Value& tag) {
    const std::string* name = tag.if_string();
    if (name == nullptr)
        return std::unexpected(json::tree_unexpected(tag, payload, json::msg::wanted_variant_identifier));
    // An exact comparison: a name that differs only in case is refused.
    for (std::size_t i = 0; i < action_count; ++i)
        if (action_wire_names[i] == *name) return i;
    return std::unexpected(json::tree_error(json::msg::unknown_variant(*name, action_wire_names)));
}

json::ReadResult<Action> decode_action(const json::Value& message) {
    const json::Value* tag = nullptr;
    Rest rest;
    if (const json::Object* object = message.if_object()) {
        tag = message.find(tag_key);
        rest.members = object;
    } else if (const json::Array* array = message.if_array()) {
        // An empty array leaves the tag null and gets the same missing-field refusal as an object
        // without the key.
        if (!array->empty()) {
            tag = &array->front();
            rest.elements = std::span<const json::Value>(*array).subspan(1);
        }
    } else {
        return std::unexpected(json::tree_unexpected(message, payload, "internally tagged enum Action"));
    }
    if (tag == nullptr) return std::unexpected(json::tree_error(json::msg::missing_field(tag_key)));
    const auto index = visit_action_tag(*tag);
    if (!index) return std::unexpected(index.error());
    // The index comes from a loop bounded by action_count, which is also the table's size, so it
    // is in range.
    return variant_readers[*index](rest);
}

std::string act_refusal_text(const json::JsonReadError& refusal) {
    return "invalid args `action` for command `act`: " + refusal.text();
}

}  // namespace kelvoranth::actions
