// Record rules of the text and bytes forms: field types, absence rules, the
// object and array forms, duplicates, unlisted keys.
#include <functional>

#include <gtest/gtest.h>

#include "json/sample_records.h"

namespace kelvoranth::json::testing_records {
namespace {

// Feeds short JSON texts to typed record readers and compares what comes back, as one string, with
// the expected one. A row carries its reader as a function, so records of different types share
// one table, and four instantiations run their rows through the same single assertion. A text that
// reads is written back compactly, so its row also shows the values given to absent fields; one
// that fails yields the error text with line and column. Two tests outside the table use a cursor
// directly, to check the target after a failure and reading element by element.
struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique within its instantiation and
    // hold just letters, digits and underscores.
    std::string_view name;
    std::function<std::string(std::string_view)> read;
    std::string_view text;
    std::string_view expected;  // compact text of what was read, or the error text
};

// T appears in no argument, so each row has to spell it out. The lambda captures nothing; the type
// lives in its body, which lets readers for different records fit one std::function signature. For
// Person, `{"name":"n"}` is read, then written as `{"name":"n","age":null,"tags":[]}`.
template <class T>
std::function<std::string(std::string_view)> as() {
    return [](std::string_view text) { return outcome(read_text<T>(text)); };
}

// Holds no state, so a row cannot affect another. A new group of rules needs just another
// instantiation with its own prefix, since the prefix keeps equal row names in different groups
// apart.
class JsonRecordRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonRecordRead, ReadsOrFails) { EXPECT_EQ(GetParam().read(GetParam().text), GetParam().expected); }

// Columns count from 1, and where an error points depends on the value. A refused number, string
// or literal is reported at its last byte: in `{"v":300}` the digits fill columns 6 to 8, so the
// error is at 8. A list or map of the wrong kind is reported at its opening bracket, column 6. A
// pair that is too short is reported at its closing bracket, and one that is too long where the
// extra element starts. An integer past 64 bits is described as a floating point number, so its
// message differs from that of an integer merely out of the field's range.
INSTANTIATE_TEST_SUITE_P(
    FieldTypes, JsonRecordRead,
    ::testing::Values(
        ReadCase{"u8_out_of_range", as<One<std::uint8_t>>(), R"({"v":300})",
                 "invalid value: integer `300`, expected u8 at line 1 column 8"},
        ReadCase{"u32_above_range", as<One<std::uint32_t>>(), R"({"v":4294967296})",
                 "invalid value: integer `4294967296`, expected u32 at line 1 column 15"},
        ReadCase{"u32_largest", as<One<std::uint32_t>>(), R"({"v":4294967295})", R"({"v":4294967295})"},
        ReadCase{"u32_whole_float", as<One<std::uint32_t>>(), R"({"v":7.0})",
                 "invalid type: floating point `7.0`, expected u32 at line 1 column 8"},
        ReadCase{"u64_exponent", as<One<std::uint64_t>>(), R"({"v":1e3})",
                 "invalid type: floating point `1000.0`, expected u64 at line 1 column 8"},
        ReadCase{"u64_beyond_64_bits", as<One<std::uint64_t>>(), R"({"v":18446744073709551616})",
                 "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 25"},
        ReadCase{"u32_negative", as<One<std::uint32_t>>(), R"({"v":-1})",
                 "invalid value: integer `-1`, expected u32 at line 1 column 7"},
        ReadCase{"negative_zero_is_integer", as<One<std::uint32_t>>(), R"({"v":-0})", R"({"v":0})"},
        ReadCase{"usize_named", as<Count>(), R"({"n":-1})",
                 "invalid value: integer `-1`, expected usize at line 1 column 7"},
        ReadCase{"i32_below_range", as<One<std::int32_t>>(), R"({"v":-2147483649})",
                 "invalid value: integer `-2147483649`, expected i32 at line 1 column 16"},
        ReadCase{"i32_smallest", as<One<std::int32_t>>(), R"({"v":-2147483648})", R"({"v":-2147483648})"},
        ReadCase{"i32_given_bool", as<One<std::int32_t>>(), R"({"v":true})",
                 "invalid type: boolean `true`, expected i32 at line 1 column 9"},
        ReadCase{"f64_from_integer", as<One<double>>(), R"({"v":7})", R"({"v":7.0})"},
        ReadCase{"f64_given_string", as<One<double>>(), R"({"v":"7"})",
                 "invalid type: string \"7\", expected f64 at line 1 column 8"},
        // The nearest f32 of the decimal text, not of the nearest double (which
        // is exactly halfway and would round down to 1).
        ReadCase{"f32_rounds_once", as<One<float>>(), R"({"v":1.000000059604644775390626})", R"({"v":1.0000001})"},
        ReadCase{"f32_shortest", as<One<float>>(), R"({"v":0.1})", R"({"v":0.1})"},
        ReadCase{"f32_overflow_is_infinite", as<One<float>>(), R"({"v":1e39})", R"({"v":null})"},
        ReadCase{"string_given_null", as<One<std::string>>(), R"({"v":null})",
                 "invalid type: null, expected a string at line 1 column 9"},
        ReadCase{"string_given_list", as<One<std::string>>(), R"({"v":[1]})",
                 "invalid type: sequence, expected a string at line 1 column 6"},
        ReadCase{"found_string_escaped", as<One<bool>>(), R"({"v":"a\"b\\c"})",
                 R"(invalid type: string "a\"b\\c", expected a boolean at line 1 column 14)"},
        ReadCase{"optional_given_null", as<One<std::optional<std::string>>>(), R"({"v":null})", R"({"v":null})"},
        ReadCase{"list_given_map", as<One<std::vector<int>>>(), R"({"v":{}})",
                 "invalid type: map, expected a sequence at line 1 column 6"},
        ReadCase{"list_element_checked", as<One<std::vector<std::string>>>(), R"({"v":["a",2]})",
                 "invalid type: integer `2`, expected a string at line 1 column 11"},
        ReadCase{"map_sorted_last_wins", as<One<std::map<std::string, std::uint64_t>>>(),
                 R"({"v":{"b":1,"a":1,"b":2}})", R"({"v":{"a":1,"b":2}})"},
        ReadCase{"map_given_list", as<One<std::map<std::string, std::uint64_t>>>(), R"({"v":[]})",
                 "invalid type: sequence, expected a map at line 1 column 6"},
        ReadCase{"pair_too_short", as<One<std::pair<std::string, std::string>>>(), R"({"v":["a"]})",
                 "invalid length 1, expected a tuple of size 2 at line 1 column 10"},
        ReadCase{"pair_too_long", as<One<std::pair<std::string, std::string>>>(), R"({"v":["a","b","c"]})",
                 "trailing characters at line 1 column 15"}),
    [](const auto& row) { return std::string(row.param.name); });

// Key errors and value errors surface in reading order. A duplicate or refused key is reported at
// the key's closing quote, before its value matters: in `{"name":"a", "name":"b"}` the second key
// fills columns 14 to 19, hence 19. A missing field is known only at the closing brace, so
// `{"age":"x"}` fails on the bad age at column 10 and the absent name is not mentioned. Being
// absent and being null are separate cases: `tags` may be left out, yet null is refused for it.
INSTANTIATE_TEST_SUITE_P(
    ObjectForm, JsonRecordRead,
    ::testing::Values(
        ReadCase{"any_order", as<Person>(), R"({"tags":["t"],"age":3,"name":"n"})",
                 R"({"name":"n","age":3,"tags":["t"]})"},
        ReadCase{"absent_optional_and_default", as<Person>(), R"({"name":"n"})", R"({"name":"n","age":null,"tags":[]})"},
        ReadCase{"key_case_matters", as<Person>(), R"({"Name":"n"})", "missing field `name` at line 1 column 12"},
        ReadCase{"escaped_key_matches", as<Person>(), R"({"n\u0061me":"n"})", R"({"name":"n","age":null,"tags":[]})"},
        ReadCase{"key_not_trimmed", as<Person>(), R"({"name ":"n"})", "missing field `name` at line 1 column 13"},
        ReadCase{"duplicate_at_second_key", as<Person>(), R"({"name":"a", "name":"b"})",
                 "duplicate field `name` at line 1 column 19"},
        ReadCase{"duplicate_even_after_null", as<Person>(), R"({"name":"a","age":null,"age":1})",
                 "duplicate field `age` at line 1 column 28"},
        ReadCase{"bad_value_before_missing_field", as<Person>(), R"({"age":"x"})",
                 "invalid type: string \"x\", expected u32 at line 1 column 10"},
        ReadCase{"default_refuses_null", as<Person>(), R"({"name":"n","tags":null})",
                 "invalid type: null, expected a sequence at line 1 column 23"},
        ReadCase{"unlisted_key_skipped", as<Person>(), R"({"name":"n","x":[{"a":[1,{"b":null}]},"s",-1.5e3]})",
                 R"({"name":"n","age":null,"tags":[]})"},
        ReadCase{"unlisted_value_still_checked", as<Person>(), R"({"name":"n","x":[1,}]})",
                 "expected value at line 1 column 20"},
        ReadCase{"unlisted_keys_repeat_freely", as<Person>(), R"({"x":1,"name":"n","x":2})",
                 R"({"name":"n","age":null,"tags":[]})"},
        ReadCase{"refuses_unknown_three_names", as<Strict>(), R"({"a":1,"d":2})",
                 "unknown field `d`, expected one of `a`, `b`, `c` at line 1 column 10"},
        ReadCase{"refuses_unknown_two_names", as<StrictPair>(), R"({"z":2})",
                 "unknown field `z`, expected `a` or `b` at line 1 column 4"},
        ReadCase{
            "nested_record_of_defaults", as<Outer>(), R"({"alpha":1})",
            R"({"graphics":{"series_s":false,"render_scale":1.0,"memory":"Normal"},"owner":null,"zeta":"","alpha":1})"},
        ReadCase{
            "nested_record_in_array_form", as<Outer>(), R"({"graphics":[true,0.5],"owner":["o",null]})",
            R"({"graphics":{"series_s":true,"render_scale":0.5,"memory":"Normal"},"owner":{"name":"o","age":null,"tags":[]},"zeta":"","alpha":0})"},
        ReadCase{"nested_error_keeps_place", as<Outer>(), "{\n\"graphics\": {\"series_s\": 1}}",
                 "invalid type: integer `1`, expected a boolean at line 2 column 26"},
        ReadCase{"nested_missing_field", as<Outer>(), R"({"graphics":{"series_s":true}})",
                 "missing field `render_scale` at line 1 column 29"}),
    [](const auto& row) { return std::string(row.param.name); });

// Elements match fields by declaration order, and a short array passes only if each field left
// over has a default. An optional field without one must still be given, as null if need be. The
// length in the error is the position of the first field that cannot be left off, not the number
// of elements: `[null,null]` for Listing lacks `mirror`, which has a default, and `tier`, which
// has none, so it says 3. With three nulls the same 3 happens to equal the count.
INSTANTIATE_TEST_SUITE_P(
    ArrayForm, JsonRecordRead,
    ::testing::Values(
        ReadCase{"all_fields", as<Person>(), R"(["n",4,["t"]])", R"({"name":"n","age":4,"tags":["t"]})"},
        ReadCase{"trailing_default_left_off", as<Person>(), R"(["n",null])", R"({"name":"n","age":null,"tags":[]})"},
        ReadCase{"optional_holds_its_place", as<Person>(), R"(["n"])",
                 "invalid length 1, expected struct Person with 3 elements at line 1 column 5"},
        ReadCase{"empty", as<Person>(), "[]",
                 "invalid length 0, expected struct Person with 3 elements at line 1 column 2"},
        ReadCase{"one_too_many", as<Person>(), R"(["n",null,[],1])", "trailing characters at line 1 column 14"},
        ReadCase{"comma_before_bracket", as<Person>(), R"(["n",null,[], ])", "trailing comma at line 1 column 15"},
        ReadCase{"comma_before_bracket_when_short", as<Person>(), R"(["n",])", "trailing comma at line 1 column 6"},
        ReadCase{"other_separator", as<Person>(), R"(["n",null,[] 1])", "trailing characters at line 1 column 14"},
        ReadCase{"default_skipped_in_count", as<Listing>(), R"([null,null])",
                 "invalid length 3, expected struct Listing with 4 elements at line 1 column 11"},
        ReadCase{"count_is_elements_given", as<Listing>(), R"([null,null,null])",
                 "invalid length 3, expected struct Listing with 4 elements at line 1 column 16"},
        ReadCase{"single_field_singular", as<One<int>>(), R"([])",
                 "invalid length 0, expected struct One with 1 element at line 1 column 2"}),
    [](const auto& row) { return std::string(row.param.name); });

// A variant without data may be written as its name or as an object with that name and null. The
// object must hold exactly one member: an empty one fails at its closing brace, and a second
// member fails at the comma, column 57, before its key is read. A variant with data has no bare
// form, so `"gpu"` alone is an error although the name is known.
INSTANTIATE_TEST_SUITE_P(
    Enums, JsonRecordRead,
    ::testing::Values(
        ReadCase{"unit_by_name", as<Graphics>(), R"({"series_s":true,"render_scale":1,"memory":"Light"})",
                 R"({"series_s":true,"render_scale":1.0,"memory":"Light"})"},
        ReadCase{"unit_as_single_member", as<Graphics>(),
                 R"({"series_s":true,"render_scale":1,"memory":{"VeryLight":null}})",
                 R"({"series_s":true,"render_scale":1.0,"memory":"VeryLight"})"},
        ReadCase{"unit_with_data", as<Graphics>(), R"({"series_s":true,"render_scale":1,"memory":{"Light":5}})",
                 "invalid type: integer `5`, expected unit at line 1 column 53"},
        ReadCase{"unit_unknown", as<Graphics>(), R"({"series_s":true,"render_scale":1,"memory":"light"})",
                 "unknown variant `light`, expected one of `Normal`, `Light`, `VeryLight` at line 1 column 50"},
        ReadCase{"unit_given_number", as<Graphics>(), R"({"series_s":true,"render_scale":1,"memory":2})",
                 "expected value at line 1 column 44"},
        ReadCase{"unit_given_empty_object", as<Graphics>(), R"({"series_s":true,"render_scale":1,"memory":{}})",
                 "expected value at line 1 column 45"},
        ReadCase{"unit_given_two_members", as<Graphics>(),
                 R"({"series_s":true,"render_scale":1,"memory":{"Light":null,"Normal":null}})",
                 "expected value at line 1 column 57"},
        ReadCase{"external_unit", as<Rule>(), R"({"when":"windows_only"})", R"({"when":"windows_only"})"},
        ReadCase{"external_newtype", as<Rule>(), R"({"when":{"gpu":"nvidia"}})", R"({"when":{"gpu":"nvidia"}})"},
        ReadCase{"external_newtype_named_bare", as<Rule>(), R"({"when":"gpu"})",
                 "invalid type: unit variant, expected a string at line 1 column 13"},
        ReadCase{"external_data_checked", as<Rule>(), R"({"when":{"ram_at_least":-1}})",
                 "invalid value: integer `-1`, expected u32 at line 1 column 26"}),
    [](const auto& row) { return std::string(row.param.name); });

// The name in the input is valid and comes before the bad age, so a reader that filled the target
// field by field would already have replaced "old" when it failed.
TEST(JsonReadFailure, LeavesNoPartialRecordBehind) {
    Cursor cursor(R"({"name":"new","age":"x"})", InputForm::text);
    // Each value differs from both the input and the defaults, so an overwrite and a reset would
    // both show.
    Person person{"old", 1, {"t"}};
    ASSERT_FALSE(read_at(cursor, person).has_value());
    EXPECT_EQ(person.name, "old");
    EXPECT_EQ(person.age, 1U);
}

// Checks that a loop outside the record code can share one cursor with it: line, column and
// allowance carry on from one element to the next.
TEST(JsonSharedCursor, HandWrittenReaderUsesTheSameStateAndTexts) {
    // A document-level reader of its own (as the settings reader has) walks the
    // top array itself and hands each element to a record reader.
    Cursor cursor("[{\"name\":\"a\"},\n {\"name\":\"b\",\"age\":-3}]", InputForm::text);
    ASSERT_EQ(cursor.skip_whitespace(), '[');
    ASSERT_TRUE(cursor.begin_array().has_value());
    // An open array takes one from the allowance. The count sits in the cursor, so the record
    // readers called below start from the lowered number.
    EXPECT_EQ(cursor.allowance(), Cursor::initial_allowance - 1);
    std::vector<Person> people;
    // Kept outside the loop because it must last from one call to the next; the loop itself never
    // changes it.
    bool first = true;
    JsonReadError error;
    while (true) {
        // Two answers in one: the outer result tells whether the text was well formed here, the
        // inner bool whether another element follows or the array has ended.
        auto more = cursor.next_element(first);
        ASSERT_TRUE(more.has_value());
        if (!*more) break;
        // A new record for each element, so a field absent from this one cannot keep the value of
        // the one before.
        Person person;
        if (auto ok = read_at(cursor, person); !ok) {
            // Copied out because `ok` ends with the if statement, while the text is compared after
            // the loop.
            error = ok.error();
            break;
        }
        people.push_back(person);
    }
    // Only the first element counts: the second fails on its age and leaves the loop before it is
    // added.
    ASSERT_EQ(people.size(), 1U);
    // The place is counted in the whole document, not in the element. The second line starts with
    // a space, the minus sign is at column 20, and the digit 3 ends the number at 21.
    EXPECT_EQ(error.text(), "invalid value: integer `-3`, expected u32 at line 2 column 21");
}

}  // namespace
}  // namespace kelvoranth::json::testing_records
