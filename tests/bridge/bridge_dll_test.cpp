// The cross-built pad_bridge.dll as the cross objdump reads it: the XInput
// names, the unnamed ordinals at their named twins' addresses, the marker,
// only system DLLs imported; and the launcher's embedded copy is that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "bridge/bridge_image.h"
#include "platform/captured_run.h"
#include "platform/sha256.h"
#include "records/replace_file.h"

namespace kelvoranth::bridge {
namespace {

// Before each test the fixture loads the DLL's bytes and runs objdump over the same file, and the
// printed text is parsed into two maps and a list of imports. The tests join these: a name gives
// an ordinal, the ordinal gives an address relative to the image base, and the section table turns
// that address into an offset in the loaded bytes. GoogleTest builds a fresh fixture for each
// test, so lookups that add map entries cannot affect another test.
struct Exports {
    std::map<unsigned, std::uint32_t> address_by_ordinal;
    std::map<std::string, unsigned> ordinal_by_name;
    std::vector<std::string> imports;
};

// Reads the text in one pass, and order counts: the base must come before the rows it is added to,
// and name rows count only after their table's heading. Lines that fit no pattern are skipped, so
// an unfamiliar layout shows up as missing entries.
Exports read_exports(const std::string& text) {
    Exports out;
    unsigned base = 0;
    bool in_names = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("Ordinal Base ");
            at != std::string::npos && line.find("Export Address") != std::string::npos) {
            base = static_cast<unsigned>(std::stoul(line.substr(at + 13)));
            continue;
        }
        if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
            in_names = true;
            continue;
        }
        if (const auto at = line.find("DLL Name: "); at != std::string::npos) {
            out.imports.push_back(line.substr(at + 10));
            continue;
        }
        // The first bracket pair holds the row's index: "[  98] +base[ 100]" gives "  98".
        const auto open = line.find('['), close = line.find(']');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string inside = line.substr(open + 1, close - open - 1);
        // A blank index would pass the digit test below, and std::stoul would then throw on it.
        if (inside.find_first_not_of(' ') == std::string::npos ||
            !std::all_of(inside.begin(), inside.end(), [](char c) { return c == ' ' || std::isdigit(c); }))
            continue;
        const unsigned index = static_cast<unsigned>(std::stoul(inside));
        std::istringstream rest(line.substr(close + 1));
        if (line.find("Export RVA") != std::string::npos) {
            std::string based, rva;
            rest >> based;
            if (based.starts_with("+base[")) {
                // "+base[  89]" may be split by its padding.
                while (based.find(']') == std::string::npos && rest >> rva) based += rva;
                // When the padding split the token, rva still holds a piece such as "89]"; this
                // read replaces it with the address.
                rest >> rva;
                // Rows count from zero, so index 98 with base 2 is ordinal 100. The address is
                // printed in hexadecimal.
                out.address_by_ordinal[index + base] = static_cast<std::uint32_t>(std::stoul(rva, nullptr, 16));
            }
        } else if (in_names) {
            std::string name;
            rest >> name;
            if (!name.empty()) out.ordinal_by_name[name] = index + base;
        }
    }
    return out;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Starts at the highest byte, so 34 12 reads as 0x1234. The range must lie within the bytes and
// count be at most 4; the cast keeps bytes from 0x80 up from being sign-extended.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The file offset of an address in the image, through the section table.
std::optional<std::size_t> file_offset(const std::string& image, std::uint32_t rva) {
    const std::size_t header = little_endian(image, 0x3C, 4);
    const std::size_t sections = little_endian(image, header + 6, 2);
    // The section table follows the 4-byte signature, the 20-byte file header and an optional
    // header whose size is read from the image.
    const std::size_t table = header + 24 + little_endian(image, header + 20, 2);
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t row = table + 40 * i;
        const std::uint32_t start = little_endian(image, row + 12, 4);
        const std::uint32_t size = little_endian(image, row + 16, 4);
        // With a section at 0x1000 stored at 0x400, address 0x1010 gives 0x410. The size is the
        // one stored in the file, so an address in a section's zero-filled tail has no offset.
        if (rva >= start && rva < start + size) return little_endian(image, row + 20, 4) + (rva - start);
    }
    return std::nullopt;
}

class BridgeDll : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a half-filled
    // fixture.
    void SetUp() override {
        auto image = records::read_whole_file(KV_PAD_BRIDGE_DLL);
        ASSERT_TRUE(image) << KV_PAD_BRIDGE_DLL;
        file = std::move(*image);
        platform::Command command;
        command.program = KV_MINGW_OBJDUMP;
        command.args = {"-p", KV_PAD_BRIDGE_DLL};
        auto ran = platform::run_captured(command);
        ASSERT_TRUE(ran) << ran.error();
        ASSERT_TRUE(ran->succeeded()) << ran->error;
        exports = read_exports(ran->output);
    }
    std::string file;
    Exports exports;
};

TEST_F(BridgeDll, ExportsTheXInputNames) {
    for (const char* name : {"XInputGetState", "XInputSetState", "XInputGetCapabilities", "XInputEnable",
                             "XInputGetBatteryInformation", "XInputGetKeystroke", "XInputGetAudioDeviceIds"})
        EXPECT_TRUE(exports.ordinal_by_name.contains(name)) << name;
}

TEST_F(BridgeDll, OrdinalsWithoutNamesSitAtTheirNamedTwins) {
    const std::map<unsigned, std::string> twins{{100, "PadBridgeGetStateEx"},
                                                {101, "PadBridgeWaitForGuideButton"},
                                                {102, "PadBridgeCancelGuideButtonWait"},
                                                {103, "PadBridgePowerOffController"},
                                                {104, "PadBridgeGetBaseBusInformation"},
                                                {108, "PadBridgeGetCapabilitiesEx"}};
    std::set<unsigned> named;
    for (const auto& [name, ordinal] : exports.ordinal_by_name) named.insert(ordinal);
    for (const auto& [ordinal, twin] : twins) {
        ASSERT_TRUE(exports.address_by_ordinal.contains(ordinal)) << ordinal;
        EXPECT_FALSE(named.contains(ordinal)) << "ordinal " << ordinal << " has a name";
        ASSERT_TRUE(exports.ordinal_by_name.contains(twin)) << twin;
        // Equal addresses mean both exports enter the same code. A twin without an address row
        // would read as 0 here.
        EXPECT_EQ(exports.address_by_ordinal[ordinal], exports.address_by_ordinal[exports.ordinal_by_name[twin]])
            << ordinal << " and " << twin;
    }
}

TEST_F(BridgeDll, MarkerExportPointsAtTheMarkerText) {
    ASSERT_TRUE(exports.ordinal_by_name.contains("KELVORANTH_PAD_BRIDGE"));
    const auto offset = file_offset(file, exports.address_by_ordinal[exports.ordinal_by_name["KELVORANTH_PAD_BRIDGE"]]);
    ASSERT_TRUE(offset);
    const std::string marker = "KELVORANTH-PAD-BRIDGE/1";
    // The extra byte takes in the terminating zero, so a longer text such as one ending in "/10"
    // does not match.
    EXPECT_EQ(file.substr(*offset, marker.size() + 1), marker + '\0');
}

TEST_F(BridgeDll, ImportsOnlySystemLibraries) {
    const std::set<std::string> system{"kernel32.dll", "msvcrt.dll", "hid.dll", "setupapi.dll"};
    // With no imports the loop below would check nothing and pass.
    ASSERT_FALSE(exports.imports.empty());
    for (const std::string& name : exports.imports) {
        // Lowercased first, so that KERNEL32.dll matches its entry.
        EXPECT_TRUE(system.contains(lower(name))) << name;
        EXPECT_NE(lower(name), "xinput1_4.dll") << "the system XInput is loaded by full path only";
    }
}

TEST_F(BridgeDll, EmbeddedBytesAreTheBuiltLibrary) {
    const auto image = pad_bridge_image();
    const std::string embedded(reinterpret_cast<const char*>(image.data()), image.size());
    EXPECT_EQ(embedded.size(), file.size());
    // Comparing digests keeps a failure message to two short strings instead of two binary images.
    EXPECT_EQ(platform::sha256_hex(embedded), platform::sha256_hex(file));
}

}  // namespace
}  // namespace kelvoranth::bridge
