// Optional values, lists of strings, lists of string pairs and maps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using test::Case;
using test::fails;
using test::reads;
using Kind = RonErrorKind;

using OptionalNumber = std::optional<double>;

// An alias stands in for std::optional<double>, so one row type can state an expected absence as
// well as a number.
class Optionals : public ::testing::TestWithParam<Case<OptionalNumber>> {};

TEST_P(Optionals, TakeNoneSomeOrTheBareValueOnlyWhenEnabled) {
    const auto& row = GetParam();
    // read_optional handles only None, Some and the brackets, and calls the inner lambda for the
    // value itself. Text left over after it is an error of the whole read, as the "Nonesuch" row
    // shows.
    test::expect_row(row, read_text(row.text, [](Reader& reader) {
                         return read_optional(reader, [&] { return read_f64(reader); });
                     }));
}

// Positions are line and column, both from 1. In "Some(5 6)" the 6 is the eighth character, and in
// "Some(5" the end is column 7, one past the last. One trailing comma is allowed, a second is not.
// "Nonesuch" is read as None with "such" left over at column 5. Without the header, "Some 5" is
// reported at its start, not at the 5.
INSTANTIATE_TEST_SUITE_P(
    Forms, Optionals,
    ::testing::Values(reads<OptionalNumber>("None", std::nullopt), reads<OptionalNumber>("Some(5)", 5.0),
                      reads<OptionalNumber>("Some( 5 )", 5.0), reads<OptionalNumber>("Some /* c */ ( 5 , )", 5.0),
                      reads<OptionalNumber>("#![enable(implicit_some)] 5", 5.0),
                      reads<OptionalNumber>("#![enable(implicit_some)] None", std::nullopt),
                      reads<OptionalNumber>("#![enable(implicit_some)] Some(inf)", HUGE_VAL),
                      // "Some" without "(" leaves the value where the position stands.
                      reads<OptionalNumber>("#![enable(implicit_some)] Some 5", 5.0),
                      fails<OptionalNumber>("5", Kind::expected_optional, 1, 1),
                      fails<OptionalNumber>("Some 5", Kind::expected_optional, 1, 1),
                      fails<OptionalNumber>("none", Kind::expected_optional, 1, 1),
                      fails<OptionalNumber>("Some(5 6)", Kind::expected_optional_end, 1, 8),
                      fails<OptionalNumber>("Some(5,,)", Kind::expected_optional_end, 1, 8),
                      fails<OptionalNumber>("Some(5", Kind::end_of_text, 1, 7),
                      fails<OptionalNumber>("Some()", Kind::expected_float, 1, 6),
                      fails<OptionalNumber>("Nonesuch", Kind::trailing_characters, 1, 5)),
    kv_test::RowName{});

// The three reads share one lambda, and their order matters: the last one fails although the read
// before it had the header, so the setting lasts for one text only.
TEST(Optionals, HeaderMustOpenTheTextThatHoldsTheValue) {
    const auto optional_text = [](std::string_view text) {
        return read_text(text, [](Reader& reader) { return read_optional(reader, [&] { return reader.string(); }); });
    };
    EXPECT_EQ(optional_text(R"(Some("x"))").value(), "x");
    EXPECT_EQ(optional_text(R"(#![enable(implicit_some)] "x")").value(), "x");
    EXPECT_EQ(optional_text(R"("x")").error().kind, Kind::expected_optional);
}

using Texts = std::vector<std::string>;

class StringLists : public ::testing::TestWithParam<Case<Texts>> {};

// The expected vectors are compared in order, and nothing is sorted: "b" before "a" stays so.
TEST_P(StringLists, KeepFileOrder) {
    test::expect_row(GetParam(), read_text(GetParam().text, [](Reader& reader) { return read_string_list(reader); }));
}

// A missing comma is reported where the next item starts: in ["a" "b"] that is column 6. After a
// comma the list takes either its end or a string, so a second comma counts as a missing string.
// Raw strings are accepted as items, and parentheses do not make a list.
INSTANTIATE_TEST_SUITE_P(
    Lists, StringLists,
    ::testing::Values(
        reads("[]", Texts{}), reads(R"(["b", "a"])", Texts{"b", "a"}), reads(R"([ "a" , r"b" , ])", Texts{"a", "b"}),
        fails<Texts>(R"(["a" "b"])", Kind::expected_comma, 1, 6),
        fails<Texts>(R"(["a",,"b"])", Kind::expected_string, 1, 6),
        fails<Texts>(R"(["a", 1])", Kind::expected_string, 1, 7), fails<Texts>(R"(["a")", Kind::end_of_text, 1, 5),
        fails<Texts>(R"("a")", Kind::expected_list, 1, 1), fails<Texts>(R"(("a"))", Kind::expected_list, 1, 1)),
    kv_test::RowName{});

using Pairs = std::vector<StringPair>;

class StringPairs : public ::testing::TestWithParam<Case<Pairs>> {};

// The outer list and each pair may end in a comma, but the number of strings in a pair is fixed.
TEST_P(StringPairs, AreExactlyTwoStringsInParentheses) {
    test::expect_row(GetParam(), read_text(GetParam().text, [](Reader& reader) { return read_string_pairs(reader); }));
}

// Too few strings and too many are different errors. With none or one, the error points at the
// opening parenthesis, column 2, even after a trailing comma. With three, the pair is already
// full, so the error is a missing end at the third string, column 13.
INSTANTIATE_TEST_SUITE_P(Pairs, StringPairs,
                         ::testing::Values(reads("[]", Pairs{}), reads(R"([("a", "b")])", Pairs{{"a", "b"}}),
                                           reads(R"([ ( "a" , "b" , ) , ("c","d"), ])", Pairs{{"a", "b"}, {"c", "d"}}),
                                           fails<Pairs>(R"([("a")])", Kind::wrong_pair_length, 1, 2),
                                           fails<Pairs>(R"([("a",)])", Kind::wrong_pair_length, 1, 2),
                                           fails<Pairs>("[()]", Kind::wrong_pair_length, 1, 2),
                                           fails<Pairs>(R"([("a", "b", "c")])", Kind::expected_pair_end, 1, 13),
                                           fails<Pairs>(R"([["a", "b"]])", Kind::expected_pair, 1, 2),
                                           fails<Pairs>(R"([("a" "b")])", Kind::expected_comma, 1, 7),
                                           fails<Pairs>(R"([("a", 2)])", Kind::expected_string, 1, 8)),
                         kv_test::RowName{});

using TextMap = std::map<std::string, std::string>;

class StringMaps : public ::testing::TestWithParam<Case<TextMap>> {};

// A repeated key is no error: the later value replaces the earlier, so "a" ends as "2". The result
// is a std::map, so the order of the keys in the text is lost.
TEST_P(StringMaps, TakeStringKeysAndKeepTheLaterValue) {
    test::expect_row(GetParam(), read_text(GetParam().text, [](Reader& reader) { return read_string_map(reader); }));
}

// Keys must be quoted: a bare a fails at column 2 as a missing string, just as the number 1 does
// in the place of a value. Each missing sign has its own error, placed where the next token
// starts: the colon at column 6, the comma at column 11. A map that is never closed is reported
// one past its last character.
INSTANTIATE_TEST_SUITE_P(Maps, StringMaps,
                         ::testing::Values(reads("{}", TextMap{}), reads(R"({"a": "1", "a": "2"})", TextMap{{"a", "2"}}),
                                           reads(R"({ "b" /* c */ : "1" , "a":"2", })", TextMap{{"a", "2"}, {"b", "1"}}),
                                           fails<TextMap>(R"({a: "1"})", Kind::expected_string, 1, 2),
                                           fails<TextMap>(R"({"a" "1"})", Kind::expected_colon, 1, 6),
                                           fails<TextMap>(R"({"a": 1})", Kind::expected_string, 1, 7),
                                           fails<TextMap>(R"({"a": "1" "b": "2"})", Kind::expected_comma, 1, 11),
                                           fails<TextMap>(R"({"a": "1")", Kind::end_of_text, 1, 10),
                                           fails<TextMap>("[]", Kind::expected_map, 1, 1)),
                         kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::ron
