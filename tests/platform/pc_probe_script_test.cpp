// The Windows probe script and its encoding for PowerShell's
// -EncodedCommand: UTF-16LE bytes in standard Base64, decoded back here.
#include "platform/pc_probe_script.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace kelvoranth::platform {
namespace {

// Each character adds six bits to group, and bits counts those not yet written out; once eight are
// waiting, the oldest eight leave as a byte. For "Zg==" the values 25 and 32 make group 1632 with
// 12 bits; shifting right by 4 gives 102, the letter f, and the 4 bits left over are dropped at
// the padding.
std::string base64_decode(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::size_t value = alphabet.find(c);
        // ADD_FAILURE fails the test without leaving the loop, so decoding goes on with npos
        // masked to 63.
        if (value == std::string_view::npos) ADD_FAILURE() << "not Base64: " << c;
        group = (group << 6U) | static_cast<std::uint32_t>(value & 0x3FU);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> static_cast<unsigned>(bits)) & 0xFFU);
        }
    }
    return bytes;
}

TEST(PcProbeScript, IsPlainAsciiWithLineFeedsOnly) {
    const std::string_view script = pc_probe_script();
    ASSERT_GT(script.size(), 2U);
    EXPECT_TRUE(script.starts_with('\n'));
    EXPECT_TRUE(script.ends_with('\n'));
    EXPECT_EQ(script.find('\r'), std::string_view::npos);
    // The round trip at the end of these tests relies on this: only ASCII text takes one byte per
    // character here and a zero high byte in UTF-16.
    EXPECT_TRUE(std::ranges::all_of(script, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\n' || (byte >= 0x20 && byte < 0x7F);
    }));
}

TEST(PcProbeScript, PrintsTheKeysInOrderAsOneCompactObject) {
    const std::string_view script = pc_probe_script();
    std::size_t at = script.find("$ErrorActionPreference = 'SilentlyContinue'");
    EXPECT_NE(at, std::string_view::npos);
    // The 64-bit size first, the 32-bit one only when that gives nothing.
    EXPECT_LT(script.find("HardwareInformation.qwMemorySize"), script.find("HardwareInformation.MemorySize"));
    EXPECT_NE(script.find(R"(HKLM:\SYSTEM\ControlSet001\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}\0*)"),
              std::string_view::npos);
    at = script.find("[ordered]@{\n");
    ASSERT_NE(at, std::string_view::npos);
    for (const std::string_view key : {"gpus = ", "adapters = ", "ram = ", "installed = ", "cpu = ", "cpu_cores = ",
                                       "build = ", "version = ", "drivers = "}) {
        // Searching from the previous key's place enforces the order: a key that stands only
        // before its predecessor is not found. The newline and two spaces tie the match to the
        // start of an indented line; for the first key that newline may be the one ending the
        // opening brace's line.
        const std::size_t found = script.find("\n  " + std::string(key), at);
        ASSERT_NE(found, std::string_view::npos) << key;
        at = found;
    }
    EXPECT_NE(script.find("ConvertTo-Json -Compress -Depth 4\n", at), std::string_view::npos);
}

struct Utf16Case {
    const char* name;
    std::string_view text;
    std::string_view bytes;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const Utf16Case& row, std::ostream* out) { *out << row.name; }
};

class ScriptUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(ScriptUtf16, IsLowByteFirst) { EXPECT_EQ(script_utf16le_bytes(GetParam().text), GetParam().bytes); }

// Rows holding zero bytes give their length, because a view made from a plain literal stops at the
// first NUL. U+1F600 less 0x10000 is 0xF600, which splits into the surrogates D83D and DE00, each
// stored low byte first. The lone byte FF is not valid UTF-8 and is expected as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Characters, ScriptUtf16,
    ::testing::Values(Utf16Case{"Ascii", "A\n", std::string_view("A\0\n\0", 4)},
                      Utf16Case{"Latin", "\u00e9", std::string_view("\xE9\0", 2)},
                      Utf16Case{"Euro", "\u20ac", "\xAC\x20"},
                      Utf16Case{"AboveTheBasicPlane", "\U0001F600", std::string_view("\x3D\xD8\x00\xDE", 4)},
                      Utf16Case{"IllFormedByte", "\xff", "\xFD\xFF"}, Utf16Case{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct Base64Case {
    const char* name;
    std::string_view bytes;
    std::string_view text;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const Base64Case& row, std::ostream* out) { *out << row.name; }
};

class StandardBase64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(StandardBase64, PadsWithEquals) { EXPECT_EQ(base64_encode(GetParam().bytes), GetParam().text); }

// The rows of one to six letters cover each remainder modulo three, and so two, one or no padding
// signs. HighBits uses bytes that are negative where char is signed, so a sign extended into the
// neighbouring bits would change its text.
INSTANTIATE_TEST_SUITE_P(
    Rfc4648, StandardBase64,
    ::testing::Values(Base64Case{"Empty", "", ""}, Base64Case{"One", "f", "Zg=="}, Base64Case{"Two", "fo", "Zm8="},
                      Base64Case{"Three", "foo", "Zm9v"}, Base64Case{"Four", "foob", "Zm9vYg=="},
                      Base64Case{"Five", "fooba", "Zm9vYmE="}, Base64Case{"Six", "foobar", "Zm9vYmFy"},
                      Base64Case{"HighBits", "\xFF\xFE\xFB", "//77"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PcProbeScript, EncodedCommandDecodesBackToTheScript) {
    const std::string encoded = encoded_probe_command();
    EXPECT_EQ(encoded.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(encoded.size() % 4, 0U);
    const std::string utf16 = base64_decode(encoded);
    const std::string_view script = pc_probe_script();
    // An assertion, not an expectation: the loop below takes bytes in pairs, and an odd count
    // would put i + 1 past the last one.
    ASSERT_EQ(utf16.size(), script.size() * 2);
    std::string decoded;
    for (std::size_t i = 0; i < utf16.size(); i += 2) {
        EXPECT_EQ(utf16[i + 1], '\0');
        decoded += utf16[i];
    }
    EXPECT_EQ(decoded, script);
}

}  // namespace
}  // namespace kelvoranth::platform
