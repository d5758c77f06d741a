// The value and payload forms: records and enums read from a parsed tree.
#include <functional>

#include <gtest/gtest.h>

#include "json/sample_records.h"

namespace kelvoranth::json::testing_records {
namespace {

// The reader is held as a plain function from a tree to text, so that rows for different record
// types can stand in one table.
struct TreeCase {
    std::string_view name;
    std::function<std::string(const Value&)> read;
    std::string_view json;      // parsed first, then read from the tree
    std::string_view expected;  // compact text of what was read, or the error text
};

template <class T>
std::function<std::string(const Value&)> from_value() {
    return [](const Value& tree) { return outcome(read_value<T>(tree)); };
}
// The payload counterpart of from_value. Rows pick one or the other because the forms differ: here
// null is called a unit value, surplus array elements are worded differently, and {} is accepted
// as the data of a unit variant.
template <class T>
std::function<std::string(const Value&)> from_payload() {
    return [](const Value& tree) { return outcome(read_payload<T>(tree)); };
}

class JsonTreeRead : public ::testing::TestWithParam<TreeCase> {};

TEST_P(JsonTreeRead, ReadsOrFailsWithoutPlace) {
    const auto tree = parse_text(GetParam().json);
    // A failure here means the row's own JSON is malformed. Stopping also keeps the next line from
    // dereferencing a failed result.
    ASSERT_TRUE(tree.has_value()) << tree.error().text();
    // A tree keeps no lines or columns, so the expected errors end without a place.
    EXPECT_EQ(GetParam().read(*tree), GetParam().expected);
}

// Members are met in the tree's sorted key order, not the document's: in {"tags":5,"age":"x"} both
// are wrong, and age is the one reported. A repeated key was already settled by the parser, which
// kept the last. In an array, elements are read before the length is judged, so [1,null,[],1]
// fails on its first element and not on its four. Number kinds are strict one way: 7.0 is no u32,
// but 7 is taken as an f64.
INSTANTIATE_TEST_SUITE_P(
    Records, JsonTreeRead,
    ::testing::Values(
        TreeCase{"repeated_key_last_wins", from_value<Person>(), R"({"name":"a","name":"b"})",
                 R"({"name":"b","age":null,"tags":[]})"},
        TreeCase{"first_wrong_in_key_order", from_value<Person>(), R"({"tags":5,"age":"x"})",
                 "invalid type: string \"x\", expected u32"},
        TreeCase{"missing_field", from_value<Person>(), R"({"age":1})", "missing field `name`"},
        TreeCase{"null_in_value_form", from_value<Person>(), R"({"name":null})", "invalid type: null, expected a string"},
        TreeCase{"null_in_payload_form", from_payload<Person>(), R"({"name":null})",
                 "invalid type: unit value, expected a string"},
        TreeCase{"integer_kinds_kept", from_value<One<std::uint32_t>>(), R"({"v":7.0})",
                 "invalid type: floating point `7.0`, expected u32"},
        TreeCase{"negative_in_unsigned", from_payload<One<std::uint64_t>>(), R"({"v":-1})",
                 "invalid value: integer `-1`, expected u64"},
        TreeCase{"f64_from_integer", from_value<One<double>>(), R"({"v":7})", R"({"v":7.0})"},
        TreeCase{"short_array", from_value<Person>(), R"(["n"])",
                 "invalid length 1, expected struct Person with 3 elements"},
        TreeCase{"long_array_value_form", from_value<Person>(), R"(["n",null,[],1])",
                 "invalid length 4, expected fewer elements in array"},
        TreeCase{"long_array_payload_form", from_payload<Person>(), R"(["n",null,[],1])",
                 "invalid length 4, expected 3 elements in sequence"},
        TreeCase{"long_array_one_field", from_payload<One<int>>(), R"([1,2])",
                 "invalid length 2, expected 1 element in sequence"},
        TreeCase{"bad_element_before_length", from_payload<Person>(), R"([1,null,[],1])",
                 "invalid type: integer `1`, expected a string"},
        TreeCase{"refuses_unknown", from_value<Strict>(), R"({"b":1,"x":2})",
                 "unknown field `x`, expected one of `a`, `b`, `c`"},
        TreeCase{"not_a_record", from_payload<Person>(), R"("n")", "invalid type: string \"n\", expected struct Person"}),
    [](const auto& row) { return std::string(row.param.name); });

// A unit variant may be given as its name or as an object with that one key. The key's data must
// then be null; the payload form also takes {}, which the value form refuses as a map. Names are
// compared with their case, so normal does not match Normal. The last row shows a variant that
// carries data, which stays under its key.
INSTANTIATE_TEST_SUITE_P(
    UnitEnums, JsonTreeRead,
    ::testing::Values(
        TreeCase{"name", from_value<One<Memory>>(), R"({"v":"Light"})", R"({"v":"Light"})"},
        TreeCase{"single_key_null", from_value<One<Memory>>(), R"({"v":{"Light":null}})", R"({"v":"Light"})"},
        TreeCase{"empty_object_data_value_form", from_value<One<Memory>>(), R"({"v":{"Light":{}}})",
                 "invalid type: map, expected unit"},
        TreeCase{"empty_object_data_payload_form", from_payload<One<Memory>>(), R"({"v":{"Light":{}}})",
                 R"({"v":"Light"})"},
        TreeCase{"two_keys", from_payload<One<Memory>>(), R"({"v":{"Light":null,"Normal":null}})",
                 "invalid value: map, expected map with a single key"},
        TreeCase{"no_key", from_value<One<Memory>>(), R"({"v":{}})", "invalid value: map, expected map with a single key"},
        TreeCase{"number", from_payload<One<Memory>>(), R"({"v":1})", "invalid type: integer `1`, expected string or map"},
        TreeCase{"null_payload", from_payload<One<Memory>>(), R"({"v":null})",
                 "invalid type: unit value, expected string or map"},
        TreeCase{"unknown", from_value<One<Memory>>(), R"({"v":"normal"})",
                 "unknown variant `normal`, expected one of `Normal`, `Light`, `VeryLight`"},
        TreeCase{"external_newtype", from_value<Rule>(), R"({"when":{"ram_at_least":16}})",
                 R"({"when":{"ram_at_least":16}})"}),
    [](const auto& row) { return std::string(row.param.name); });

// The tag may be a name or an index from 0 in the order continue, fresh, copy: 2 means copy and 3
// is out of range, while -1 is refused as a wrong type. In the array form the first element is the
// tag and the lengths count what follows it, so ["copy"] has length 0 and ["copy","p","q"] length
// 2. A unit variant ignores extra members of an object but refuses extra elements of an array.
INSTANTIATE_TEST_SUITE_P(
    InternallyTagged, JsonTreeRead,
    ::testing::Values(TreeCase{"by_name_tag_anywhere", from_payload<StartWithSave>(),
                               R"({"choice":{"path":"p","kind":"copy"}})", R"({"choice":{"kind":"copy","path":"p"}})"},
                      TreeCase{"by_index", from_payload<StartWithSave>(), R"({"choice":{"kind":2,"path":"p"}})",
                               R"({"choice":{"kind":"copy","path":"p"}})"},
                      TreeCase{"unit_ignores_members", from_payload<StartWithSave>(),
                               R"({"choice":{"kind":"fresh","path":5}})", R"({"choice":{"kind":"fresh"}})"},
                      TreeCase{"index_too_large", from_payload<StartWithSave>(), R"({"choice":{"kind":3}})",
                               "invalid value: integer `3`, expected variant index 0 <= i < 3"},
                      TreeCase{"negative_index", from_payload<StartWithSave>(), R"({"choice":{"kind":-1}})",
                               "invalid type: integer `-1`, expected variant identifier"},
                      TreeCase{"tag_of_other_kind", from_payload<StartWithSave>(), R"({"choice":{"kind":true}})",
                               "invalid type: boolean `true`, expected variant identifier"},
                      TreeCase{"unknown_name", from_payload<StartWithSave>(), R"({"choice":{"kind":"Copy"}})",
                               "unknown variant `Copy`, expected one of `continue`, `fresh`, `copy`"},
                      TreeCase{"no_tag", from_payload<StartWithSave>(), R"({"choice":{}})", "missing field `kind`"},
                      TreeCase{"empty_array", from_payload<StartWithSave>(), R"({"choice":[]})", "missing field `kind`"},
                      TreeCase{"variant_field_missing", from_payload<StartWithSave>(), R"({"choice":{"kind":"copy"}})",
                               "missing field `path`"},
                      TreeCase{"array_form", from_payload<StartWithSave>(), R"({"choice":["copy","p"]})",
                               R"({"choice":{"kind":"copy","path":"p"}})"},
                      TreeCase{"array_short", from_payload<StartWithSave>(), R"({"choice":["copy"]})",
                               "invalid length 0, expected struct variant SaveChoice::Copy with 1 element"},
                      TreeCase{"array_long", from_payload<StartWithSave>(), R"({"choice":["copy","p","q"]})",
                               "invalid length 2, expected 1 element in sequence"},
                      TreeCase{"unit_array_takes_nothing", from_payload<StartWithSave>(), R"({"choice":["fresh",1]})",
                               "invalid length 1, expected 0 elements in sequence"},
                      TreeCase{"null", from_payload<StartWithSave>(), R"({"choice":null})",
                               "invalid type: unit value, expected internally tagged enum SaveChoice"},
                      TreeCase{"variant_record_name", from_payload<StartWithSave>(), R"([])",
                               "invalid length 0, expected struct variant Action::StartWithSave with 1 element"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(JsonPayloadPieces, VariantRestReadsWithTheTagSetAside) {
    // An action decoder finds the variant itself and hands over the rest.
    const auto message = parse_text(R"({"type":"report","name":"r"})");
    ASSERT_TRUE(message.has_value());
    Person person;
    // The members go into a Person the caller made, and "type" names the member to set aside: it
    // is the tag of the enclosing message and not a field of the record.
    ASSERT_TRUE(RecordCodec<Person>::read_members(*message->if_object(), TreeForm::payload, "type", person).has_value());
    EXPECT_EQ(person.name, "r");

    const auto array = parse_text(R"(["report","r",2])");
    ASSERT_TRUE(array.has_value());
    // A view of the elements after the tag, here "r" and 2. It copies nothing, so the array must
    // outlive it, and subspan(1) needs at least one element to be there.
    const std::span<const Value> rest = std::span<const Value>(*array->if_array()).subspan(1);
    ASSERT_TRUE(RecordCodec<Person>::read_elements(rest, TreeForm::payload, person).has_value());
    // Fields are matched by position, so 2 reaches age only with the tag cut off. Two elements are
    // enough for the three fields, since tags may be left out at the end; the table above shows
    // that one is not.
    EXPECT_EQ(person.age, 2U);
}

}  // namespace
}  // namespace kelvoranth::json::testing_records
