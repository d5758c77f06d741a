// Strings, integers, floats, booleans and unit enumerations, each read as a
// whole text so that anything left over shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using test::Case;
using test::fails;
using test::reads;
using Kind = RonErrorKind;

// Each table row pairs a text with the value it must read as or the failure it must give, and one
// parameterized test per kind runs a reader function over the text and hands the result to
// test::expect_row. The reads go through whole, which passes a reader function to read_text, so a
// reader that stops early surfaces as trailing_characters instead of passing. Narrow integers,
// single precision, booleans and enumerations skip the tables and check results directly. Adding a
// row needs no new test body, but its expected place counts lines and columns from 1.
template <class Read>
auto whole(std::string_view text, Read read) {
    return read_text(text, read);
}

// Both the Quoted and the Raw suites instantiate this fixture, so one test body checks that the
// same reader call accepts either form of string.
class Strings : public ::testing::TestWithParam<Case<std::string>> {};

TEST_P(Strings, DecodeEscapesAndKeepRawTextAsWritten) {
    test::expect_row(GetParam(), whole(GetParam().text, [](Reader& reader) { return reader.string(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Quoted, Strings,
    ::testing::Values(reads(R"("plain")", std::string("plain")), reads(R"("q\"s\'b\\")", std::string("q\"s'b\\")),
                      reads(R"("\n\r\t\0")", std::string("\n\r\t\0", 4)),
                      // \x names a character, so \xe9 is é in UTF-8, not the byte E9.
                      reads(R"("\x41\xe9")", std::string("A\xc3\xa9")),
                      reads(R"("\u{1F600}\u{e9}\u{0}")", std::string("\xf0\x9f\x98\x80\xc3\xa9\0", 7)),
                      reads("\"two\nlines\"", std::string("two\nlines")), reads(R"("ü")", std::string("ü")),
                      fails<std::string>(R"("open)", Kind::unclosed_string, 1, 1),
                      fails<std::string>(R"("a\qb")", Kind::invalid_escape, 1, 3),
                      fails<std::string>(R"("\x4")", Kind::invalid_escape, 1, 2),
                      fails<std::string>(R"("\u41")", Kind::invalid_escape, 1, 2),
                      fails<std::string>(R"("\u{}")", Kind::invalid_escape, 1, 2),
                      fails<std::string>(R"("\u{1234567}")", Kind::invalid_escape, 1, 2),
                      fails<std::string>(R"("\u{D800}")", Kind::invalid_unicode_escape, 1, 2),
                      fails<std::string>(R"("\u{110000}")", Kind::invalid_unicode_escape, 1, 2),
                      fails<std::string>("\"bad \xff byte\"", Kind::invalid_utf8, 1, 6),
                      fails<std::string>("\"cut \xc3\"", Kind::invalid_utf8, 1, 6),
                      fails<std::string>("\"over \xc0\xaf\"", Kind::invalid_utf8, 1, 7),
                      fails<std::string>("bare", Kind::expected_string, 1, 1),
                      fails<std::string>("r#name", Kind::expected_string, 1, 1)),
    kv_test::RowName{});

// A raw string ends only at a quote followed by as many # as opened it. In r##"a"#b"## the inner
// "# has one # too few, so it stays in the text. The open row has two quotes after the word but no
// #, so it never closes and is reported at the r that starts it.
INSTANTIATE_TEST_SUITE_P(Raw, Strings,
                         ::testing::Values(reads(R"(r"no \n escapes")", std::string(R"(no \n escapes)")),
                                           reads(R"(r#"say "hi""#)", std::string(R"(say "hi")")),
                                           reads(R"(r##"a"#b"##)", std::string(R"(a"#b)")),
                                           reads(R"(r"")", std::string()),
                                           fails<std::string>(R"(r#"open"")", Kind::unclosed_string, 1, 1)),
                         kv_test::RowName{});

class Unsigned : public ::testing::TestWithParam<Case<std::uint64_t>> {};

// The 64-bit reader gets the full table of forms; the narrower readers are checked further down at
// their limits only.
TEST_P(Unsigned, ReadBasesAndUnderscoresAndRefuseSignsAndStrays) {
    test::expect_row(GetParam(), whole(GetParam().text, [](Reader& reader) { return read_u64(reader); }));
}

// Underscores may repeat or trail, so 1__0_ is 10, but a digit must come first, also after a base
// prefix: 0x_1 fails at column 3, where that digit was wanted. Letters such as the a in 12ab or
// the e in 1e5 are invalid digits at their own column, whereas the dot in 1.0 and the X in 0X10
// end the number and are left over at column 2. Out-of-range values point at the start of the
// number; 0x1_0000_0000_0000_0000 is 2^64, one past the largest.
INSTANTIATE_TEST_SUITE_P(
    U64, Unsigned,
    ::testing::Values(
        reads<std::uint64_t>("0", 0), reads<std::uint64_t>("0x10", 16), reads<std::uint64_t>("0o17", 15),
        reads<std::uint64_t>("0b101", 5), reads<std::uint64_t>("1_000", 1000), reads<std::uint64_t>("1__0_", 10),
        reads<std::uint64_t>("0xfF", 255), reads<std::uint64_t>("18446744073709551615", UINT64_MAX),
        reads<std::uint64_t>("0xFFFF_FFFF_FFFF_FFFF", UINT64_MAX),
        fails<std::uint64_t>("18446744073709551616", Kind::integer_out_of_range, 1, 1),
        fails<std::uint64_t>("0x1_0000_0000_0000_0000", Kind::integer_out_of_range, 1, 1),
        fails<std::uint64_t>("-1", Kind::expected_integer, 1, 1),
        fails<std::uint64_t>("+1", Kind::expected_integer, 1, 1),
        fails<std::uint64_t>("_1", Kind::expected_integer, 1, 1),
        fails<std::uint64_t>("0x", Kind::expected_integer, 1, 3),
        fails<std::uint64_t>("0x_1", Kind::expected_integer, 1, 3),
        fails<std::uint64_t>("12ab", Kind::invalid_digit, 1, 3), fails<std::uint64_t>("1e5", Kind::invalid_digit, 1, 2),
        fails<std::uint64_t>("0b102", Kind::invalid_digit, 1, 5), fails<std::uint64_t>("0o8", Kind::invalid_digit, 1, 3),
        fails<std::uint64_t>("1.0", Kind::trailing_characters, 1, 2),
        fails<std::uint64_t>("0X10", Kind::trailing_characters, 1, 2),
        fails<std::uint64_t>("", Kind::end_of_text, 1, 1), fails<std::uint64_t>("true", Kind::expected_integer, 1, 1)),
    kv_test::RowName{});

// The table above runs as U64/Unsigned, so this plain test can share the name Unsigned without
// mixing two fixture classes in one suite.
TEST(Unsigned, NarrowKindsStopAtTheirLargestValue) {
    const auto u32 = [](std::string_view text) { return whole(text, [](Reader& r) { return read_u32(r); }); };
    const auto u16 = [](std::string_view text) { return whole(text, [](Reader& r) { return read_u16(r); }); };
    EXPECT_EQ(u32("4294967295").value(), 4294967295u);
    EXPECT_EQ(u32("4294967296").error().kind, Kind::integer_out_of_range);
    EXPECT_EQ(u16("65535").value(), 65535u);
    EXPECT_EQ(u16("65536").error().kind, Kind::integer_out_of_range);
    // Hexadecimal 0x1_0000 is 65536, the same first value past 16 bits as the decimal row, so the
    // limit holds whatever the base.
    EXPECT_EQ(u16("0x1_0000").error().kind, Kind::integer_out_of_range);
}

class Signed : public ::testing::TestWithParam<Case<std::int32_t>> {};

TEST_P(Signed, TakeOneSignAndTheFullRange) {
    test::expect_row(GetParam(), whole(GetParam().text, [](Reader& reader) { return read_i32(reader); }));
}

// The range check has to take the sign into account: 2147483648 fits only with a minus in front.
// One sign is consumed before the digits, so the second minus of --1 fails at column 2, and a lone
// minus runs out of text there. Range errors still point at column 1, the sign included.
INSTANTIATE_TEST_SUITE_P(I32, Signed,
                         ::testing::Values(reads<std::int32_t>("-2147483648", INT32_MIN),
                                           reads<std::int32_t>("2147483647", INT32_MAX), reads<std::int32_t>("+5", 5),
                                           reads<std::int32_t>("-0x10", -16), reads<std::int32_t>("-0", 0),
                                           fails<std::int32_t>("2147483648", Kind::integer_out_of_range, 1, 1),
                                           fails<std::int32_t>("-2147483649", Kind::integer_out_of_range, 1, 1),
                                           fails<std::int32_t>("--1", Kind::expected_integer, 1, 2),
                                           fails<std::int32_t>("-", Kind::end_of_text, 1, 2)),
                         kv_test::RowName{});

// NaN compares unequal to itself, so float rows compare by bits' meaning.
void same_double(double read, double want) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(read)) << read;
        // The sign of a NaN is kept, so -NaN must come back with its sign bit set; its payload is
        // not compared.
        EXPECT_EQ(std::signbit(read), std::signbit(want));
    } else {
        EXPECT_EQ(read, want);
        // Since -0.0 == 0.0, the comparison above would accept a lost sign; this line is what
        // makes the -0.0 and -1e-400 rows mean something.
        EXPECT_EQ(std::signbit(read), std::signbit(want)) << read;
    }
}

class Doubles : public ::testing::TestWithParam<Case<double>> {};

// The default comparison of expect_row uses EXPECT_EQ, which no NaN row could pass, so same_double
// is handed in.
TEST_P(Doubles, ReadDecimalsAndTheSixWords) {
    test::expect_row(GetParam(), whole(GetParam().text, [](Reader& reader) { return read_f64(reader); }), same_double);
}

constexpr double inf = HUGE_VAL;

// Magnitudes out of range are not failures: 1e400 becomes infinity and 1e-400 zero, each keeping
// its sign, while 4.9e-324 still reads as the smallest subnormal. A malformed number is reported
// at its start, even when the bad character comes later, as in 1.2.3. The exception is 0x10, where
// 0 reads as a complete number and the x is left over at column 2. Words must match in full and in
// exact case, so nan, infinity and inf2 all fail.
INSTANTIATE_TEST_SUITE_P(
    F64, Doubles,
    ::testing::Values(
        reads("1", 1.0), reads("0.75", 0.75), reads("-2.5e3", -2500.0), reads("+1E-2", 0.01), reads("1.", 1.0),
        reads(".5", 0.5), reads("-0.0", -0.0), reads("1e400", inf), reads("-1e400", -inf), reads("1e-400", 0.0),
        reads("-1e-400", -0.0), reads("4.9e-324", 4.9e-324), reads("inf", inf), reads("+inf", inf), reads("-inf", -inf),
        reads("NaN", std::nan("")), reads("+NaN", std::nan("")), reads("-NaN", -std::nan("")),
        fails<double>("1_0", Kind::float_underscore, 1, 1), fails<double>("1.0_1", Kind::float_underscore, 1, 1),
        fails<double>("infinity", Kind::expected_float, 1, 1), fails<double>("nan", Kind::expected_float, 1, 1),
        fails<double>("NaN_", Kind::expected_float, 1, 1), fails<double>("inf2", Kind::expected_float, 1, 1),
        fails<double>("1e", Kind::expected_float, 1, 1), fails<double>("e5", Kind::expected_float, 1, 1),
        fails<double>("1-2", Kind::expected_float, 1, 1), fails<double>(".", Kind::expected_float, 1, 1),
        fails<double>("1.2.3", Kind::expected_float, 1, 1), fails<double>("0x10", Kind::trailing_characters, 1, 2),
        fails<double>("\"1.0\"", Kind::expected_float, 1, 1), fails<double>("", Kind::end_of_text, 1, 1)),
    kv_test::RowName{});

TEST(Floats, SinglePrecisionRoundsOnceFromTheDecimalText) {
    const auto f32 = [](std::string_view text) { return whole(text, [](Reader& r) { return read_f32(r); }); };
    EXPECT_EQ(f32("1").value(), 1.0f);
    EXPECT_EQ(f32("0.1").value(), 0.1f);
    // Just above the midpoint between 1 and the next float: through a double
    // it would land on the midpoint and round to even, giving 1.
    EXPECT_EQ(f32("1.0000000596046447753906251").value(), 1.00000011920928955078125f);
    // Finite as a double, beyond the single-precision range.
    EXPECT_EQ(f32("3.5e38").value(), HUGE_VALF);
    // This equality would also hold for a positive zero, so the next line checks the sign bit
    // separately.
    EXPECT_EQ(f32("-1e-50").value(), -0.0f);
    EXPECT_TRUE(std::signbit(f32("-1e-50").value()));
    EXPECT_TRUE(std::isnan(f32("-NaN").value()));
    EXPECT_EQ(f32("1_5").error().kind, Kind::float_underscore);
}

TEST(Booleans, AreTheTwoWordsOnly) {
    const auto flag = [](std::string_view text) { return whole(text, [](Reader& r) { return read_bool(r); }); };
    EXPECT_TRUE(flag("true").value());
    EXPECT_FALSE(flag("false").value());
    // The texts cover wrong case, a quoted word, a digit, a word with extra letters and one cut
    // short. Both truely and fals must give expected_boolean, which shows that the whole word is
    // compared and not a prefix.
    for (std::string_view text : {"True", "\"true\"", "1", "truely", "fals", ""}) {
        auto got = flag(text);
        ASSERT_FALSE(got.has_value()) << text;
        // The empty text has its own kind because there is no word to judge, just as in the number
        // tables.
        EXPECT_EQ(got.error().kind, text.empty() ? Kind::end_of_text : Kind::expected_boolean) << text;
    }
}

// Variant names are matched case by case letter for letter. An unknown one fails with enough to
// build a message: the word found, the enumeration's name in the record field, and the accepted
// variants in the order listed here, so adding or reordering a variant changes these expectations.
TEST(Enumerations, MatchWholeBareWordsAndNameTheEnumerationOtherwise) {
    const auto memory = [](std::string_view text) { return whole(text, [](Reader& r) { return read_memory_saver(r); }); };
    const auto output = [](std::string_view text) {
        return whole(text, [](Reader& r) { return read_output_resolution(r); });
    };
    EXPECT_EQ(memory("Normal").value(), MemorySaver::Normal);
    EXPECT_EQ(memory("Light").value(), MemorySaver::Light);
    EXPECT_EQ(memory("VeryLight").value(), MemorySaver::VeryLight);
    EXPECT_EQ(output("Default").value(), OutputResolution::Default);
    EXPECT_EQ(output("P2160").value(), OutputResolution::P2160);
    EXPECT_EQ(output("Screen").value(), OutputResolution::Screen);

    auto lower = memory("verylight");
    ASSERT_FALSE(lower.has_value());
    EXPECT_EQ(lower.error().kind, Kind::no_such_variant);
    EXPECT_EQ(lower.error().found, "verylight");
    EXPECT_EQ(lower.error().record, "MemorySaver");
    EXPECT_EQ(lower.error().variants, (std::vector<std::string>{"Normal", "Light", "VeryLight"}));

    auto unknown = output("P4320");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().record, "OutputResolution");
    EXPECT_EQ(unknown.error().variants,
              (std::vector<std::string>{"Default", "P720", "P936", "P1080", "P1440", "P2160", "Screen"}));

    EXPECT_EQ(memory("\"Light\"").error().kind, Kind::expected_name);
    // Light reads as a variant on its own and the "(1)" stays behind, so the failure comes from
    // the whole-text check and not from the variant lookup.
    EXPECT_EQ(memory("Light(1)").error().kind, Kind::trailing_characters);
    // The r# prefix marks a raw identifier and is not part of the name, so this matches P720.
    EXPECT_EQ(output("r#P720").value(), OutputResolution::P720);
}

}  // namespace
}  // namespace kelvoranth::ron
