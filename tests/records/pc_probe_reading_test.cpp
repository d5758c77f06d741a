// Reading the PC probe's output into a profile: the text around the object,
// the list and number rules of every key, memory and count rounding.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "records/pc_probe_reading_impl.h"
#include "records/pc_profile.h"
#include "records/pc_profile_print.h"

namespace kelvoranth::records {
namespace {

using V = GpuVendorKind;

// The expected profile, field by field (designated initializers of a
// partial profile draw GCC 12's missing-initializer warning).
struct Expect {
    // Starts out empty, so a row states just the fields it expects to be read and the comparison
    // also catches a field that was filled by mistake.
    PcProfile profile;
    // The comma operator does the assignment first and then yields *this, which lets the setters
    // be chained in one expression.
    Expect& gpus(std::vector<GpuInfo> value) { return profile.gpus = std::move(value), *this; }
    Expect& ram_gb(double value) { return profile.ram_gb = value, *this; }
    Expect& cpu(std::string value) { return profile.cpu = std::move(value), *this; }
    Expect& cpu_cores(std::uint32_t value) { return profile.cpu_cores = value, *this; }
    Expect& os_version(std::string value) { return profile.os_version = std::move(value), *this; }
    Expect& drivers(std::vector<GpuDriver> value) { return profile.drivers = std::move(value), *this; }
    Expect& os_build(std::uint32_t value) { return profile.os_build = value, *this; }
    // The conversion is implicit so that a chain can stand directly where ReadCase wants a
    // PcProfile. It returns a copy, made before the temporary Expect at the start of the chain is
    // destroyed.
    operator PcProfile() const { return profile; }  // NOLINT: rows read as profiles
};

struct ReadCase {
    // Becomes part of the gtest test name, so it may hold only ASCII letters, digits and
    // underscores and has to be unique within its suite instantiation.
    const char* name;
    // Owns its text, because the rows for counts pass strings that cpu_cores() and build() put
    // together on the spot.
    std::string output;
    // Empty braces stand for a profile in which nothing was set; unusable output is expected to
    // give that rather than an error.
    PcProfile expected;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }
};

class PcProbeReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PcProbeReading, GivesTheProfile) { EXPECT_EQ(read_pc_probe_text(GetParam().output), GetParam().expected); }

// The value is pasted in as raw JSON, so a text value needs its own quotes: cpu_cores("\" 16 \"")
// gives {"cpu_cores":" 16 "}, while cpu_cores("0.5") gives a JSON number.
std::string cpu_cores(std::string_view json_value) { return "{\"cpu_cores\":" + std::string(json_value) + "}"; }
std::string build(std::string_view json_value) { return "{\"build\":" + std::string(json_value) + "}"; }

// After white space and byte order marks are stripped from the ends, the rest has to be exactly
// one JSON object in valid UTF-8. Nothing is salvaged otherwise: the output cut short loses its
// cpu even though that value is complete. The stripping covers Unicode spaces such as U+3000 and
// repeated marks.
INSTANTIATE_TEST_SUITE_P(
    TextAroundTheObject, PcProbeReading,
    ::testing::Values(
        ReadCase{"EmptyObject", "{}", {}}, ReadCase{"EmptyOutput", "", {}}, ReadCase{"OnlyWhiteSpace", " \n\u3000", {}},
        ReadCase{"TwoValues", "{} {}", {}}, ReadCase{"CutShort", "{\"cpu\":\"Ryzen\"", {}},
        ReadCase{"TopLevelArray", "[{\"cpu\":\"Ryzen\"}]", {}}, ReadCase{"TopLevelString", "\"cpu\"", {}},
        ReadCase{"InvalidUtf8", "{\"cpu\":\"Ryzen \xff\"}", {}}, ReadCase{"ObjectWithoutKnownKeys", "{\"other\":1}", {}},
        ReadCase{"WhiteSpaceAndByteOrderMarks", " \t\xEF\xBB\xBF\xEF\xBB\xBF{\"cpu\":\"Ryzen\"}\r\n",
                 Expect().cpu("Ryzen")},
        ReadCase{"UnicodeWhiteSpaceAround", "\u00a0{\"cpu\":\"Ryzen\"}\u2028", Expect().cpu("Ryzen")}),
    [](const auto& row) { return std::string(row.param.name); });

// Memory comes from the first readable adapter entry whose trimmed, lower-cased desc equals the
// GPU name treated the same way; containing the name is not enough. Entries without a text desc or
// a usable byte count are dropped before that search, so the later 4294967296 gives 4.0. A count
// of 0 is readable, so it ends the search and leaves memory unset. Sizes are rounded to whole GiB:
// 17163091968 bytes are about 15.98 and become 16.0.
INSTANTIATE_TEST_SUITE_P(
    Adapters, PcProbeReading,
    ::testing::Values(
        ReadCase{"GpusAsOneString", "{\"gpus\":\"NVIDIA GeForce RTX 4070\"}",
                 Expect().gpus({{"NVIDIA GeForce RTX 4070", V::NVIDIA, std::nullopt}})},
        ReadCase{"ItemsThatAreNoStringsIgnored", "{\"gpus\":[5,\"Intel(R) UHD Graphics 770\",null,{\"a\":1}]}",
                 Expect().gpus({{"Intel(R) UHD Graphics 770", V::Intel, std::nullopt}})},
        ReadCase{"GpusNull", "{\"gpus\":null,\"adapters\":null,\"drivers\":null}", {}},
        ReadCase{"SingleObjectsForLists",
                 R"({"gpus":["AMD Radeon RX 7800 XT"],"adapters":{"desc":"AMD Radeon RX 7800 XT","bytes":17163091968},)"
                 R"("drivers":{"name":" AMD Radeon RX 7800 XT ","version":" 31.0.24033.1003 "}})",
                 Expect()
                     .gpus({{"AMD Radeon RX 7800 XT", V::AMD, 16.0}})
                     .drivers({{"AMD Radeon RX 7800 XT", "31.0.24033.1003"}})},
        ReadCase{"MatchedByLowerCaseTrimmedDesc",
                 R"({"gpus":["  NVIDIA GeForce RTX 4060 "],)"
                 R"("adapters":[{"desc":"nvidia geforce rtx 4060 ","bytes":8589934592}]})",
                 Expect().gpus({{"NVIDIA GeForce RTX 4060", V::NVIDIA, 8.0}})},
        ReadCase{"BytesAsText",
                 R"({"gpus":["Radeon RX 6600"],"adapters":[{"desc":"Radeon RX 6600","bytes":" 8589934592 "}]})",
                 Expect().gpus({{"Radeon RX 6600", V::AMD, 8.0}})},
        ReadCase{"UnreadableEntriesSkippedBeforeMatching",
                 R"({"gpus":["Radeon RX 6600"],"adapters":[{"desc":"Radeon RX 6600","bytes":"many"},)"
                 R"({"desc":"Radeon RX 6600"},{"desc":5,"bytes":1},"Radeon RX 6600",)"
                 R"({"desc":"Radeon RX 6600","bytes":4294967296}]})",
                 Expect().gpus({{"Radeon RX 6600", V::AMD, 4.0}})},
        ReadCase{"FirstMatchDecidesEvenWithZeroBytes",
                 R"({"gpus":["Radeon RX 6600"],"adapters":[{"desc":"RADEON RX 6600","bytes":0},)"
                 R"({"desc":"Radeon RX 6600","bytes":8589934592}]})",
                 Expect().gpus({{"Radeon RX 6600", V::AMD, std::nullopt}})},
        ReadCase{"DescThatOnlyContainsTheName",
                 R"({"gpus":["Radeon RX 6600"],"adapters":[{"desc":"AMD Radeon RX 6600 XT","bytes":8589934592}]})",
                 Expect().gpus({{"Radeon RX 6600", V::AMD, std::nullopt}})},
        ReadCase{"VirtualAndBlankNamesSkipped",
                 R"({"gpus":["  mICROSOFT bASIC dISPLAY aDAPTER  ","Microsoft Hyper-V Video","   ","",)"
                 R"("NVIDIA GeForce GTX 1650"]})",
                 Expect().gpus({{"NVIDIA GeForce GTX 1650", V::NVIDIA, std::nullopt}})},
        ReadCase{"EqualNamesStaySeparate", R"({"gpus":["NVIDIA Tesla T4","NVIDIA Tesla T4"]})",
                 Expect().gpus(
                     {{"NVIDIA Tesla T4", V::NVIDIA, std::nullopt}, {"NVIDIA Tesla T4", V::NVIDIA, std::nullopt}})},
        ReadCase{"DriversNeedBothTexts",
                 R"({"drivers":[{"name":"A","version":""},{"name":"  ","version":"1"},{"name":"B","version":2},"x",)"
                 R"({"name":" NVIDIA GeForce RTX 4060 ","version":" 32.0.15.6094 "}]})",
                 Expect().drivers({{"NVIDIA GeForce RTX 4060", "32.0.15.6094"}})}),
    [](const auto& row) { return std::string(row.param.name); });

// A positive installed value wins, otherwise ram is used, so 0, a negative number or unreadable
// text falls back. The chosen value is rounded to whole GiB with halves going up and a floor of 1:
// 1610612736 bytes are 1.5 GiB and give 2.0, while 322122547 bytes are about 0.3 GiB and give 1.0.
// If neither value is positive, memory stays unset.
INSTANTIATE_TEST_SUITE_P(
    Memory, PcProbeReading,
    ::testing::Values(
        ReadCase{"InstalledZeroUsesRam", R"({"ram":17179869184,"installed":0})", Expect().ram_gb(16.0)},
        ReadCase{"InstalledWinsOverRam", R"({"ram":17179869184,"installed":34359738368})", Expect().ram_gb(32.0)},
        ReadCase{"BelowOneGibIsOne", R"({"installed":322122547})", Expect().ram_gb(1.0)},
        ReadCase{"BothZero", R"({"ram":0,"installed":0})", {}}, ReadCase{"NegativeRam", R"({"ram":-5})", {}},
        ReadCase{"NegativeInstalledUsesRam", R"({"ram":8589934592,"installed":-1})", Expect().ram_gb(8.0)},
        ReadCase{"InstalledAsText", R"({"installed":"17179869184"})", Expect().ram_gb(16.0)},
        ReadCase{"InstalledTextThatIsNoNumberUsesRam", R"({"ram":8589934592,"installed":"lots"})", Expect().ram_gb(8.0)},
        // Infinity is above 0, so it is taken and then found unusable.
        ReadCase{"InfiniteInstalledHidesRam", R"({"ram":8589934592,"installed":"1e400"})", {}},
        ReadCase{"HalfRoundedAway", R"({"ram":1610612736})", Expect().ram_gb(2.0)},
        ReadCase{"RamNull", R"({"ram":null})", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Both keys accept a number or numeric text, trimmed, and round halves up: 2.5 cores become 3. Yet
// 0.5 gives no count, although rounding it the same way would make 1, so the lower bound is not
// judged on the rounded result. Values too large for 32 bits stop at 4294967295 instead of
// wrapping. The text "nan" parses as a number but still leaves the build unset.
INSTANTIATE_TEST_SUITE_P(
    Counts, PcProbeReading,
    ::testing::Values(ReadCase{"CoresZero", cpu_cores("0"), {}}, ReadCase{"CoresHalf", cpu_cores("0.5"), {}},
                      ReadCase{"CoresNegative", cpu_cores("-3"), {}}, ReadCase{"CoresBool", cpu_cores("true"), {}},
                      ReadCase{"CoresFraction", cpu_cores("1.4"), Expect().cpu_cores(1U)},
                      ReadCase{"CoresHalfRoundedAway", cpu_cores("2.5"), Expect().cpu_cores(3U)},
                      ReadCase{"CoresAsText", cpu_cores("\" 16 \""), Expect().cpu_cores(16U)},
                      ReadCase{"CoresTextWithExponent", cpu_cores("\"1e1\""), Expect().cpu_cores(10U)},
                      ReadCase{"CoresWords", cpu_cores("\"sixteen\""), {}},
                      ReadCase{"CoresClamped", cpu_cores("5e9"), Expect().cpu_cores(4294967295U)},
                      ReadCase{"BuildText", build("\"22631\""), Expect().os_build(22631U)},
                      ReadCase{"BuildNumber", build("26100"), Expect().os_build(26100U)},
                      ReadCase{"BuildTextZero", build("\"0\""), {}}, ReadCase{"BuildEmptyText", build("\"\""), {}},
                      ReadCase{"BuildLetters", build("\"abc\""), {}}, ReadCase{"BuildNegative", build("-5"), {}},
                      ReadCase{"BuildHalfRoundedUp", build("22631.5"), Expect().os_build(22632U)},
                      ReadCase{"BuildSaturates", build("1e10"), Expect().os_build(4294967295U)},
                      ReadCase{"BuildNotANumber", build("\"nan\""), {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Texts are trimmed, and one that is blank afterwards leaves its field unset. The leniency of the
// counts does not work in reverse: the number 5 is not turned into a cpu text.
INSTANTIATE_TEST_SUITE_P(
    Texts, PcProbeReading,
    ::testing::Values(ReadCase{"CpuOnlySpaces", R"({"cpu":"   "})", {}}, ReadCase{"CpuNumber", R"({"cpu":5})", {}},
                      ReadCase{"CpuTrimmed", R"({"cpu":" AMD Ryzen 7 7800X3D 8-Core Processor  "})",
                               Expect().cpu("AMD Ryzen 7 7800X3D 8-Core Processor")},
                      ReadCase{"VersionTrimmed", R"({"version":" 10.0.22631 "})", Expect().os_version("10.0.22631")},
                      ReadCase{"VersionEmpty", R"({"version":""})", {}},
                      ReadCase{"VersionNull", R"({"version":null})", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The whole object as the script prints it: an integrated adapter listed first.
TEST(PcProbeReadingWhole, ReadsAScriptOutput) {
    // The byte order mark sits in an ordinary literal because a raw string would keep its escapes
    // as plain characters. The mark and the closing line break are there to be stripped before
    // parsing.
    const std::string output =
        "\xEF\xBB\xBF"
        R"({"gpus":["Intel(R) UHD Graphics 770","NVIDIA GeForce RTX 4070","Microsoft Remote Display Adapter"],)"
        R"("adapters":[{"desc":"Intel(R) UHD Graphics 770","bytes":2147483648},)"
        R"({"desc":"NVIDIA GeForce RTX 4070","bytes":12878610432}],)"
        R"("ram":34157236224,"installed":34359738368,"cpu":"13th Gen Intel(R) Core(TM) i7-13700K",)"
        R"("cpu_cores":24,"build":"22631","version":"10.0.22631",)"
        R"("drivers":[{"name":"Intel(R) UHD Graphics 770","version":"31.0.101.4502"},)"
        R"({"name":"NVIDIA GeForce RTX 4070","version":"32.0.15.6094"},)"
        R"({"name":"Microsoft Remote Display Adapter","version":"10.0.22621.1"}]})"
        "\r\n";
    // The order of gpus differs from the script's: NVIDIA moves ahead of Intel, while drivers keep
    // their order. The remote display adapter is dropped from gpus but keeps its driver entry, so
    // the filter for virtual names applies to one list only. The 12878610432 bytes are about 11.99
    // GiB and round to 12.0.
    const PcProfile expected =
        Expect()
            .gpus({{"NVIDIA GeForce RTX 4070", V::NVIDIA, 12.0}, {"Intel(R) UHD Graphics 770", V::Intel, 2.0}})
            .ram_gb(32.0)
            .cpu("13th Gen Intel(R) Core(TM) i7-13700K")
            .cpu_cores(24U)
            .os_version("10.0.22631")
            .drivers({{"Intel(R) UHD Graphics 770", "31.0.101.4502"},
                      {"NVIDIA GeForce RTX 4070", "32.0.15.6094"},
                      {"Microsoft Remote Display Adapter", "10.0.22621.1"}})
            .os_build(22631U);
    EXPECT_EQ(read_pc_probe_text(output), expected);
}

struct NumberCase {
    const char* name;
    // A view does not own its characters, so a row may use a literal or a string that outlives the
    // tests, such as four_hundred_digits, but not a temporary string.
    std::string_view text;
    // Without a value, the text has to be refused; infinity and 0.0 are results in their own
    // right.
    std::optional<double> number;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const NumberCase& row, std::ostream* out) { *out << row.name; }
};

class DecimalText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalText, ReadsTheUsualForms) {
    const std::optional<double> number = parse_decimal_text(GetParam().text);
    // ASSERT leaves the test on a mismatch, so when a number was read, the expected one is known
    // to exist before it is dereferenced below.
    ASSERT_EQ(number.has_value(), GetParam().number.has_value());
    if (number) {
        // Exact comparison also works for the infinite rows, since equal infinities compare equal.
        EXPECT_EQ(*number, *GetParam().number);
    }
}

constexpr double infinity = std::numeric_limits<double>::infinity();
// This is 10 to the power of 400, well above the largest double of about 1.8e308, spelled out so
// that overflow is also tested without an exponent.
const std::string four_hundred_digits = "1" + std::string(400, '0');

// The whole text has to form one decimal number, so a suffix, a comma or an inner space refuses
// it, and a point or exponent needs digits in the mantissa. Leaving the range of a double is no
// failure: 1e400 becomes infinity, which is how the infinite installed memory row arises, and
// 0.0001e-400 becomes 0.0.
INSTANTIATE_TEST_SUITE_P(
    Forms, DecimalText,
    ::testing::Values(
        NumberCase{"Plus", "+5", 5.0}, NumberCase{"Minus", "-2.5", -2.5}, NumberCase{"LeadingPoint", ".5", 0.5},
        NumberCase{"TrailingPoint", "5.", 5.0}, NumberCase{"Exponent", "1e3", 1000.0},
        NumberCase{"SignedExponent", "1E+3", 1000.0}, NumberCase{"NegativeExponent", "2.5e-1", 0.25},
        NumberCase{"Inf", "inf", infinity}, NumberCase{"MinusInfinity", "-Infinity", -infinity},
        NumberCase{"TooLarge", "1e400", infinity}, NumberCase{"TooLargeWithoutExponent", four_hundred_digits, infinity},
        NumberCase{"TooSmall", "0.0001e-400", 0.0}, NumberCase{"Empty", "", std::nullopt},
        NumberCase{"OnlyPoint", ".", std::nullopt}, NumberCase{"OnlyExponent", "e5", std::nullopt},
        NumberCase{"ExponentWithoutDigits", "1e", std::nullopt}, NumberCase{"Hexadecimal", "0x10", std::nullopt},
        NumberCase{"Comma", "1,5", std::nullopt}, NumberCase{"InnerSpace", "1 000", std::nullopt},
        NumberCase{"NanWithPayload", "nan(1)", std::nullopt}, NumberCase{"Suffix", "5f", std::nullopt},
        NumberCase{"TwoSigns", "--5", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// NaN differs from itself, so the equality check of the table could not pass for it and isnan is
// used instead. The mixed-case spelling shows that case is ignored.
TEST(DecimalTextSpecial, NotANumberIsANumber) {
    const std::optional<double> number = parse_decimal_text("NaN");
    ASSERT_TRUE(number.has_value());
    EXPECT_TRUE(std::isnan(*number));
}

}  // namespace
}  // namespace kelvoranth::records
