// The add-on reader with each of its checks, the built-in add-on, the list of
// add-ons from a real folder and an add-on's web link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/addons/addon.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::addons {
namespace {

namespace fs = std::filesystem;

// Ends in a slash, since owner and repository names are put straight behind it. It is also the
// prefix a repo address must have to get a web link.
constexpr std::string_view site = "https://code.example.test/";
// The longest id and the longest commit id both have 40 characters. The letter a is valid in an id
// and as a hex digit, so one more a fails on length alone.
const std::string forty(40, 'a');

// A valid add-on's text with one member's JSON replaced (or added).
std::string addon_text(const std::string& key = "", const std::string& json = "") {
    // The map writes the members in alphabetical order, args first and warning last. The columns
    // in the error rows count on that order and on these exact values, so a longer or shorter
    // value here can move them.
    std::map<std::string, std::string> members{
        {"id", R"("demo")"},
        {"name", R"("Demo")"},
        {"summary", R"("Makes a demo.")"},
        {"source", R"({"repo": "https://code.example.test/o/demo.git", "ref": "abc1234"})"},
        {"patches", R"({"dir": "patches", "base": "def5678"})"},
        {"switches", R"({"QUASTEL_B": "2", "QUASTEL_A": "1"})"},
        {"args", R"(["--fast"])"},
        {"guide", R"("docs/GUIDE.md")"},
        {"warning", R"("It changes the project.")"},
    };
    // The JSON goes in as raw text, so a row can also insert a second member: "Demo", "name":
    // "Again" makes the key appear twice, which the map itself could not hold.
    if (!key.empty()) members[key] = json;
    std::string text = "{";
    for (const auto& [name, value] : members) {
        if (value.empty()) continue;  // left out
        // More than the opening brace means a member is already written, so the comma is right
        // even when the first member is left out.
        if (text.size() > 1) text += ", ";
        text += "\"" + name + "\": " + value;
    }
    return text + "}";
}

struct ReadCase {
    std::string name;
    std::string key;
    std::string json;
    std::string expected;  // "" for accepted
};

class ReadAddon : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadAddon, ChecksInOrderAndNamesTheFirstFailure) {
    const auto read = read_addon(addon_text(GetParam().key, GetParam().json));
    EXPECT_EQ(read ? std::string() : read.error(), GetParam().expected);
}

// Quotes the id that was refused, where the checks on the other members begin with the accepted id
// instead.
std::string id_message(const std::string& id) {
    return "the id \"" + id + "\" must be 1 to 40 lowercase letters, digits or dashes";
}

// Rows sit on both sides of a limit: an id of 40 passes and 41 fails, a ref of 7 passes and 6
// fails. Upper case passes in a ref but not in an id or in the https scheme. Without warning the
// text ends in its closing brace at column 282, and the second "name" key ends at column 83, which
// is where the parser reports them. A null patches means none, and the ideographic space counts as
// blank.
INSTANTIATE_TEST_SUITE_P(
    AddonRecord, ReadAddon,
    ::testing::Values(
        ReadCase{"valid", "", "", ""}, ReadCase{"id_of_40", "id", "\"" + forty + "\"", ""},
        ReadCase{"id_of_41", "id", "\"" + forty + "a\"", id_message(forty + "a")},
        ReadCase{"id_empty", "id", R"("")", id_message("")}, ReadCase{"id_upper_case", "id", R"("A")", id_message("A")},
        ReadCase{"id_underscore", "id", R"("a_b")", id_message("a_b")},
        ReadCase{"id_parent_path", "id", R"("../x")", id_message("../x")},
        ReadCase{"blank_summary", "summary", R"("   ")", "demo has no summary"},
        ReadCase{"blank_warning_ideographic_space", "warning", "\"\u3000\"", "demo has no warning"},
        ReadCase{"source_in_capitals", "source", R"({"repo": "HTTPS://x.test/r", "ref": "abc1234"})",
                 "demo: the source must be an https address"},
        ReadCase{"source_plain_http", "source", R"({"repo": "http://x.test/r", "ref": "abc1234"})",
                 "demo: the source must be an https address"},
        ReadCase{"source_ext_transport", "source", R"({"repo": "ext::sh -c touch% /tmp/x", "ref": "abc1234"})",
                 "demo: the source must be an https address"},
        ReadCase{"source_with_space", "source", R"({"repo": "https://x.test/a b", "ref": "abc1234"})",
                 "demo: the source must be an https address"},
        ReadCase{"ref_an_option", "source", R"({"repo": "https://x.test/r", "ref": "--upload-pack=x"})",
                 "demo: the source ref must be a commit id (7 to 40 hex digits)"},
        ReadCase{"ref_of_6", "source", R"({"repo": "https://x.test/r", "ref": "abc123"})",
                 "demo: the source ref must be a commit id (7 to 40 hex digits)"},
        ReadCase{"ref_of_41", "source", "{\"repo\": \"https://x.test/r\", \"ref\": \"" + forty + "a\"}",
                 "demo: the source ref must be a commit id (7 to 40 hex digits)"},
        ReadCase{"ref_of_40_upper", "source",
                 "{\"repo\": \"https://x.test/r\", \"ref\": \"" + std::string(40, 'F') + "\"}", ""},
        ReadCase{"patch_dir_parent", "patches", R"({"dir": "../p"})",
                 "demo: the patch folder must be a relative path inside the source"},
        ReadCase{"patch_dir_inner_parent", "patches", R"({"dir": "a/../b"})",
                 "demo: the patch folder must be a relative path inside the source"},
        ReadCase{"patch_dir_drive", "patches", R"({"dir": "C:p"})",
                 "demo: the patch folder must be a relative path inside the source"},
        ReadCase{"patch_dir_dot_and_doubled", "patches", R"({"dir": "./a//b"})", ""},
        ReadCase{"patch_base_not_hex", "patches", R"({"dir": "p", "base": "main"})",
                 "demo: the patch base must be a commit id"},
        ReadCase{"patches_null", "patches", "null", ""},
        ReadCase{"guide_absolute", "guide", R"("/etc/passwd")",
                 "demo: the guide must be a relative path inside the source"},
        ReadCase{"switch_exact_prefix", "switches", R"({"QUASTEL_": "1"})", ""},
        ReadCase{"switch_preload", "switches", R"({"LD_PRELOAD": "/tmp/x.so"})",
                 "demo: \"LD_PRELOAD\" is not a QUASTEL_* switch"},
        ReadCase{"switch_lower_case", "switches", R"({"QUASTEL_a": "1"})",
                 "demo: \"QUASTEL_a\" is not a QUASTEL_* switch"},
        ReadCase{"switch_value_line_feed", "switches", R"({"QUASTEL_A": "1\nLD_PRELOAD=x"})",
                 "demo: \"QUASTEL_A\" is not a QUASTEL_* switch"},
        ReadCase{"arg_empty", "args", R"([""])", "demo: launch arguments must be single words"},
        ReadCase{"arg_line_feed", "args", R"(["--a\n--b"])", "demo: launch arguments must be single words"},
        ReadCase{"missing_warning", "warning", "", "not a valid add-on: missing field `warning` at line 1 column 282"},
        ReadCase{"repeated_key", "name", R"("Demo", "name": "Again")",
                 "not a valid add-on: duplicate field `name` at line 1 column 83"}),
    kv_test::RowName{});

TEST(AddonRecord, ArrayFormSwitchOrderAndNulls) {
    // An array gives the members by position: id, name, summary, source, patches, switches, args,
    // guide, warning. The order of the fields is therefore part of the format.
    const auto read = read_addon(
        R"(["demo", "Demo", "S", {"repo": "https://x.test/r", "ref": "abc1234"}, null, {"QUASTEL_B": "2", "QUASTEL_A": "1"}, [], null, "W"])");
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read->patches);
    EXPECT_FALSE(read->guide);
    // QUASTEL_B is written first, so finding QUASTEL_A in front shows that switches are kept
    // sorted by name.
    EXPECT_EQ(read->switches.begin()->first, "QUASTEL_A");
    // A whole valid add-on followed by more text is refused. Just the start of the message is
    // compared, which leaves the parser's own words open.
    const auto trailing = read_addon(addon_text() + " x");
    ASSERT_FALSE(trailing);
    EXPECT_TRUE(trailing.error().starts_with("not a valid add-on: ")) << trailing.error();
}

TEST(AddonList, TheBuiltInTextIsCrLfIndentedAndHoldsFifteenSwitches) {
    const std::string text = builtin_addon_text(site);
    EXPECT_TRUE(text.starts_with("{\r\n  \"id\": \"memory-stack\",\r\n  \"name\": \"Memory stack\",\r\n")) << text;
    // Both searches start on the second line. Its line feed must sit right after a carriage
    // return, so a bare "\n" there would make the two positions differ.
    EXPECT_EQ(text.find("\n", text.find("\r\n") + 2) - 1, text.find("\r\n", text.find("\r\n") + 2));
    const auto builtin = read_addon(text);
    ASSERT_TRUE(builtin) << builtin.error();
    EXPECT_EQ(builtin->source.repo, "https://code.example.test/ballimor/quastel-memory-stack");
    EXPECT_EQ(builtin->source.ref, "3f1d9a6c27e4b85019c6d7e2a4b3f8c9d0e1a257");
    ASSERT_TRUE(builtin->patches);
    EXPECT_EQ(builtin->patches->base, "b7c40d2");
    EXPECT_EQ(builtin->switches.size(), 15U);
    EXPECT_EQ(builtin->switches.at("QUASTEL_SLOT_EVICT_PERCENT"), "60");
    EXPECT_EQ(builtin->switches.begin()->first, "QUASTEL_ALLOCATOR_TRIM");
    EXPECT_TRUE(builtin->args.empty());
    EXPECT_EQ(builtin->guide, "AGENTS.md");
}

class AddonFolder : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) const { kv_test::write_text(folder() / name, text); }
    // No setup step creates this folder, so it is missing until a test writes a file into it.
    [[nodiscard]] fs::path folder() const { return temp_.path() / "add-ons"; }
    [[nodiscard]] std::vector<std::string> ids(const AddonList& list) const {
        std::vector<std::string> found;
        for (const Addon& addon : list.addons) found.push_back(addon.id);
        return found;
    }

private:
    testing::TempDir temp_;
};

TEST_F(AddonFolder, AMissingFolderGivesTheBuiltInAlone) {
    const AddonList list = builtin_addons(folder(), site);
    EXPECT_EQ(ids(list), std::vector<std::string>{"memory-stack"});
    EXPECT_TRUE(list.errors.empty());
}

TEST_F(AddonFolder, ReadsJsonFilesInNameOrderKeepsTheFirstIdAndSortsByName) {
    // Written first but read second, so it is b.json that loses the shared id "demo".
    write("b.json", addon_text("name", R"("Zeta")"));
    write("a.json", addon_text("name", R"("Alpha")"));       // the same id, sorts first: kept
    write("c.json", addon_text("id", R"("memory-stack")"));  // the built-in's id
    write("d.json", addon_text("id", R"("A")"));
    write("e.json", addon_text("id", R"("other")") + "");
    // This file, .json and notes.txt show up neither as add-ons nor as errors: the ending must be
    // a lower-case .json after a name.
    write("upper.JSON", addon_text("id", R"("upper")"));
    write(".json", addon_text("id", R"("dot")"));
    write("notes.txt", addon_text("id", R"("text")"));
    // A folder with a fitting name is not skipped: reading it fails, and the system's own words
    // land in the errors.
    fs::create_directories(folder() / "f.json");

    const AddonList list = builtin_addons(folder(), site);
    // Sorted by display name, not by id or file: Alpha, Demo, Memory stack. The built-in holds its
    // id ahead of the files, which is why c.json is the one refused.
    EXPECT_EQ(ids(list), (std::vector<std::string>{"demo", "other", "memory-stack"}));
    EXPECT_EQ(list.errors, (std::vector<std::string>{
                               "b.json: the id \"demo\" is already used",
                               "c.json: the id \"memory-stack\" is already used",
                               "d.json: " + id_message("A"),
                               "f.json: Is a directory",
                           }));
}

TEST(AddonLink, PointsAtThePinnedCommitOnTheCodeHostOnly) {
    Addon addon =
        *read_addon(addon_text("source", R"({"repo": "https://code.example.test/owner/name.git/", "ref": "abc1234"})"));
    // No file gives a tree link to the commit, a file gives a blob link. The closing slash and the
    // ".git" before it are both taken off, leaving owner/name.
    EXPECT_EQ(addon_web_link(addon, std::nullopt, site), "https://code.example.test/owner/name/tree/abc1234");
    EXPECT_EQ(addon_web_link(addon, "AGENTS.md", site), "https://code.example.test/owner/name/blob/abc1234/AGENTS.md");
    // Setting repo directly skips the reader's checks. Both ".git" endings are taken off, not just
    // the last one.
    addon.source.repo = "https://code.example.test/owner/name.git.git";
    EXPECT_EQ(addon_web_link(addon, std::nullopt, site), "https://code.example.test/owner/name/tree/abc1234");
    addon.source.repo = "https://elsewhere.test/owner/name.git";
    EXPECT_EQ(addon_web_link(addon, std::nullopt, site), std::nullopt);
    // The site is compared letter for letter, so capitals in the host count as another host.
    addon.source.repo = "https://CODE.example.test/owner/name";
    EXPECT_EQ(addon_web_link(addon, std::nullopt, site), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::addons
