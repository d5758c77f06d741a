// Object members stay in byte order of their keys however they were added,
// and the writer's escape scan finds every byte that needs an escape.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "json/sample_records.h"
#include "support/row_name.h"

namespace kelvoranth::json::testing_records {
namespace {

// Fields declared out of key order, two of them floats.
struct Backwards {
    double zulu = 0.0;
    std::string mike;
    double alpha = 0.0;
};
constexpr auto describe_json(Type<Backwards>) {
    return record<Backwards>("Backwards", required("zulu", &Backwards::zulu), required("mike", &Backwards::mike),
                             required("alpha", &Backwards::alpha));
}

// One key named twice: the later field is what the value form keeps.
struct Twice {
    int first = 0;
    int second = 0;
};
constexpr auto describe_json(Type<Twice>) {
    return record<Twice>("Twice", required("k", &Twice::first), required("k", &Twice::second));
}

TEST(JsonObject, KeepsByteOrderThroughEveryWayOfChangingIt) {
    Object object;
    EXPECT_TRUE(object.emplace("zeta", 1).second);
    EXPECT_TRUE(object.emplace("\xC3\xA9t\xC3\xA9", 2).second);  // bytes above 0x7F sort after ASCII
    EXPECT_TRUE(object.emplace("Beta", 3).second);
    EXPECT_TRUE(object.emplace("alpha", 4).second);
    EXPECT_FALSE(object.emplace("zeta", 9).second) << "emplace never replaces";
    EXPECT_FALSE(object.insert_or_assign("alpha", "replaced").second);
    object["mid"] = true;
    object["Beta"] = nullptr;
    EXPECT_EQ(object.erase("zeta"), 1U);
    EXPECT_EQ(object.erase("absent"), 0U);
    object.emplace_hint(object.end(), "a", 5);  // a hint at the end that is wrong

    EXPECT_EQ(to_text(Value(object)),
              "{\"Beta\":null,\"a\":5,\"alpha\":\"replaced\",\"mid\":true,\"\xC3\xA9t\xC3\xA9\":2}");
    for (const std::string_view key : {"Beta", "a", "alpha", "mid", "\xC3\xA9t\xC3\xA9"})
        EXPECT_TRUE(object.contains(key)) << key;
    EXPECT_EQ(object.find("zeta"), object.end());
    EXPECT_EQ(object.find("alph"), object.end()) << "a prefix is not the key";

    // A list keeps the first of a repeated key, as a map's list does.
    EXPECT_EQ(to_text(Value(Object{{"b", 1}, {"a", 2}, {"b", 3}})), R"({"a":2,"b":1})");
}

struct ParseCase {
    std::string_view name;
    std::string text;
    std::string sorted;
};

class JsonParsedObject : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParsedObject, IsSortedWithTheLastOfARepeatedKey) {
    const auto tree = parse_text(GetParam().text);
    ASSERT_TRUE(tree.has_value()) << tree.error().text();
    EXPECT_EQ(to_text(*tree), GetParam().sorted);
}

std::string numbered_members(int count, bool reversed) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        const int n = reversed ? count - 1 - i : i;
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string(1000 + n) + "\":" + std::to_string(n);
    }
    return text + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Trees, JsonParsedObject,
    ::testing::Values(ParseCase{"repeat_out_of_order", R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
                      ParseCase{"repeat_in_order", R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
                      ParseCase{"three_times_apart", R"({"x":1,"c":0,"x":2,"a":0,"x":3})", R"({"a":0,"c":0,"x":3})"},
                      ParseCase{"nested_and_empty", R"({"z":{"y":[],"b":{}},"a":{}})", R"({"a":{},"z":{"b":{},"y":[]}})"},
                      ParseCase{"many_reversed", numbered_members(500, true), numbered_members(500, false)}),
    kv_test::row_name_by(&ParseCase::name));

TEST(JsonValueForm, SortsRecordKeysButRefusesTheFirstDeclaredFloat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(to_text(to_value(Backwards{1.5, "m", 2.5})), R"({"alpha":2.5,"mike":"m","zulu":1.5})");
    // Declaration order decides which field a refusal names, not key order.
    EXPECT_EQ(store_value(Backwards{nan, "m", nan}).error().message,
              "The number of `zulu` is not finite, so it cannot be written.");
    EXPECT_EQ(to_text(to_value(Twice{1, 2})), R"({"k":2})");
}

TEST(JsonDeepInput, MixedObjectAndArrayNestingIsDestroyedWithoutRecursion) {
    constexpr std::size_t depth = 300'000;
    Value tree = 1;
    for (std::size_t i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            Object wrapper;
            wrapper.emplace("next", std::move(tree));
            wrapper.emplace("leaf", "x");
            tree = Value(std::move(wrapper));
        } else {
            Array wrapper;
            wrapper.emplace_back(std::move(tree));
            wrapper.emplace_back(Array{});
            tree = Value(std::move(wrapper));
        }
    }
    EXPECT_EQ(to_text(tree).size(), depth / 2 * std::string_view(R"({"leaf":"x","next":[,[]]})").size() + 1);
    tree = Value();  // destroys it, level after level
}

struct EscapeAtCase {
    char byte;
    std::string_view written;
};

// Every place in a string longer than two scan words, around each special byte.
TEST(JsonEscapes, AreFoundAtEveryPlaceOfALongString) {
    const EscapeAtCase cases[] = {{'"', "\\\""},     {'\\', "\\\\"},      {'\n', "\\n"},
                                  {'\0', "\\u0000"}, {'\x01', "\\u0001"}, {'\x1f', "\\u001f"}};
    constexpr std::size_t length = 27;
    for (const EscapeAtCase& c : cases) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = c.byte;
            const std::string expected = "\"" + text.substr(0, at) + std::string(c.written) + text.substr(at + 1) + "\"";
            std::string out = "[";
            append_escaped(out, text);
            EXPECT_EQ(out, "[" + expected) << "byte " << int(c.byte) << " at " << at;
        }
    }
    // The neighbours of the special bytes are plain, in any word position.
    const std::string plain = " !#[]\x7f\x80\xff\xC3\xA9 !#[]\x7f\x80\xff~~~~";
    std::string out;
    append_escaped(out, plain);
    EXPECT_EQ(out, "\"" + plain + "\"");
}

}  // namespace
}  // namespace kelvoranth::json::testing_records
