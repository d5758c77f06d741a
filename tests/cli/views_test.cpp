// The command line's views over plain JSON values: the printer and its
// scrubbing, the settings file as a value, and the project-row steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/views.h"
#include "json/json.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

// A text that does not parse fails the test with that text in the message but does not stop it.
// The caller then goes on with a default-made value.
json::Value parse(std::string_view text) {
    auto value = json::parse_text(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

// What the printer wrote, read back from a temporary stream.
class Captured {
public:
    [[nodiscard]] std::FILE* stream() const { return file_.get(); }
    // The printer wrote to this same stream, and C allows a switch from writing to reading only
    // after a flush or a reposition. The rewind also makes each call return everything written so
    // far, not just the newest part.
    [[nodiscard]] std::string text() const {
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string out;
        char buffer[4096];
        // A read of zero bytes ends the loop. Appending by count keeps the bytes exact, so a
        // missing or doubled line break at the end would show in the comparison.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0;) out.append(buffer, n);
        return out;
    }

private:
    struct Close {
        // Closing is also what deletes the file, since tmpfile removes it then.
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_{std::tmpfile()};
};

// The first value contains the second. The tests expect the longer one to win: "/home/kvtester/x"
// has to become "<private>/x", not "/home/<private>/x".
const std::vector<std::string> tester_values{"/home/kvtester", "kvtester", "S3cret"};

TEST(PrintOutput, JsonIsPrettyScrubbedAndEndsWithOneLineBreak) {
    const json::Value value =
        parse(R"({"ok":true,"path":"/home/kvtester/x","list":[],"deep":{"a":["kvtester é"]},"n":1.5,"e":{}})");
    Captured out;
    // With true as first argument only the value is written, so the line passed beside it must not
    // show up. The expected text also pins sorted keys, two-space indents, empty containers kept
    // on one line and é left unescaped.
    print_output(true, value, std::vector<std::string>{"never printed"}, tester_values, out.stream());
    EXPECT_EQ(out.text(),
              "{\n"
              "  \"deep\": {\n"
              "    \"a\": [\n"
              "      \"<private> é\"\n"
              "    ]\n"
              "  },\n"
              "  \"e\": {},\n"
              "  \"list\": [],\n"
              "  \"n\": 1.5,\n"
              "  \"ok\": true,\n"
              "  \"path\": \"<private>/x\"\n"
              "}\n");
}

TEST(PrintOutput, TextPrintsEachLineScrubbedAndNeverTheValue) {
    Captured out;
    // "KVTESTER" is hidden although the listed value is lower case, so matching ignores case. The
    // empty string still gives its own line break, and the "!" after the secret survives because
    // only the matched part is replaced.
    print_output(false, parse(R"({"ok":true})"), std::vector<std::string>{"first KVTESTER", "", "pass S3cret!"},
                 tester_values, out.stream());
    EXPECT_EQ(out.text(), "first <private>\n\npass <private>!\n");

    // No lines means no output at all, not even a line break.
    Captured nothing;
    print_output(false, parse(R"({"ok":true})"), {}, tester_values, nothing.stream());
    EXPECT_EQ(nothing.text(), "");
}

TEST(ScrubJsonValue, ReplacesStringsAtEveryDepthButNeverNamesOrOtherKinds) {
    // The secret stands both as a member name and as values. Only the values may change: replacing
    // names could make two members collide or hide them from later lookups.
    json::Value value = parse(R"({"kvtester":{"list":[["/home/kvtester"],{"x":"S3cret"}],"n":7,"b":false,"z":null}})");
    scrub_json_value(value, tester_values);
    EXPECT_EQ(json::to_text(value),
              R"({"kvtester":{"b":false,"list":[["<private>"],{"x":"<private>"}],"n":7,"z":null}})");

    // A value that is itself a string has no container around it, so the scrubber has to replace
    // the root in place as well.
    json::Value alone("kvtester");
    scrub_json_value(alone, tester_values);
    EXPECT_EQ(alone, json::Value("<private>"));
}

TEST(ScrubJsonValue, WalksNestingDeeperThanTheStack) {
    json::Value value("kvtester");
    // The nest is built from the inside out, each round moving the value so far into a new
    // one-element array. A walk that called itself once per level would need 200000 stack frames.
    // The value's destructor has to cope with the same depth when the test ends.
    for (int i = 0; i < 200000; ++i) {
        json::Array wrapper;
        wrapper.push_back(std::move(value));
        value = json::Value(std::move(wrapper));
    }
    scrub_json_value(value, tester_values);
    // Each array holds exactly one element, so following the front one reaches the string. The
    // loop stops at the first value that is not an array.
    const json::Value* inner = &value;
    while (const json::Array* array = inner->if_array()) inner = &array->front();
    EXPECT_EQ(*inner, json::Value("<private>"));
}

struct SettingsFileCase {
    // Some names hold spaces, which gtest does not accept in a test name, so the suite passes a
    // name generator of its own.
    std::string name;
    std::optional<std::string> file;  // none: no file at all
    std::string expected;             // compact text of the value
};

class ReadSettingsValue : public ::testing::TestWithParam<SettingsFileCase> {};

TEST_P(ReadSettingsValue, ShowsTheFileAsItIsOrNull) {
    const testing::TempDir folder;
    const fs::path file = folder.path() / "settings.json";
    // No text and an empty text are different cases: the first leaves the folder without the file,
    // the second writes one of zero bytes.
    if (GetParam().file) kv_test::write_text(file, *GetParam().file);
    EXPECT_EQ(json::to_text(read_settings_value_in(folder.path())), GetParam().expected);
    // Reading never writes: the file stays byte for byte, and no file appears.
    if (GetParam().file)
        EXPECT_EQ(kv_test::read_text(file), *GetParam().file);
    else
        EXPECT_FALSE(fs::exists(file));
}

// Anything that is not one whole, valid JSON text gives null, never the part that could be read:
// `{"a":1} x` does not yield its object. An array comes back as it is, so the reader does not
// check for an object. The valid case changes its member order only because the compact text sorts
// keys.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadSettingsValue,
    ::testing::Values(SettingsFileCase{"missing", std::nullopt, "null"},
                      SettingsFileCase{"broken", std::string(R"({"developer_mode": tru)"), "null"},
                      SettingsFileCase{"trailing text", std::string(R"({"a":1} x)"), "null"},
                      SettingsFileCase{"not utf8", std::string("{\"a\":\"\xff\"}"), "null"},
                      SettingsFileCase{"empty", std::string(), "null"},
                      SettingsFileCase{"valid", std::string(R"({ "verbose_builds": true, "agent_access": false })"),
                                       R"({"agent_access":false,"verbose_builds":true})"},
                      SettingsFileCase{"not an object", std::string("[1,2]"), "[1,2]"}),
    kv_test::RowName{});

// The path exists here but cannot be read as a file, so a mere check for existence would not be
// enough to tell this case from a real settings file.
TEST(ReadSettingsValue, AFolderNamedLikeTheFileIsNull) {
    const testing::TempDir folder;
    fs::create_directory(folder.path() / "settings.json");
    EXPECT_TRUE(read_settings_value_in(folder.path()).is_null());
}

TEST(SettingsLines, OneLinePerMemberExceptOkPaddedToTwentyInKeyOrder) {
    const json::Value object =
        parse(R"({"verbose_builds":false,"ok":true,"agent_access":true,"a_very_long_switch_name_here":null})");
    // Names are filled up to 20 characters and one space follows: "agent_access" has 12, so 8 fill
    // spaces and the separator make 9. The 28-character name is neither cut nor padded and keeps
    // just the separator.
    EXPECT_EQ(settings_lines(object),
              (std::vector<std::string>{"a_very_long_switch_name_here null", "agent_access         true",
                                        "verbose_builds       false"}));
    // An array has no members to list, so the result is empty rather than an error.
    EXPECT_TRUE(settings_lines(parse("[true]")).empty());
}

// A snapshot with rows in both places, and a few that carry no usable repo.
const json::Value& snapshot() {
    // Parsed once and kept until the program ends, so row pointers into it stay valid across
    // tests. The same repo stands in both places in different case, lower case first, and the
    // search cases depend on that order.
    static const json::Value value = parse(R"({
        "list": {"status": "ready", "items": [
            {"repo": "owner/name", "name": "Lower", "installed": true},
            {"repo": "Owner/Other", "name": "Other"},
            {"repo": 5, "name": "number repo"},
            {"name": "no repo"}]},
        "custom": [
            {"repo": "OWNER/NAME", "name": "Upper"},
            {"repo": "me/mine", "name": "Mine", "custom": true}]})");
    return value;
}

// Every row passed in needs a "name" that is a string, because both lookups are dereferenced
// unchecked.
std::vector<std::string> names_of(std::span<const RowRef> rows) {
    std::vector<std::string> names;
    for (const json::Value& row : rows) names.push_back(*row.find("name")->if_string());
    return names;
}

TEST(ProjectRows, ListItemsThenCustomAndNothingFromOtherShapes) {
    // Rows without a usable repo are kept here; it is the search by repo that passes them over.
    EXPECT_EQ(names_of(project_rows(snapshot())),
              (std::vector<std::string>{"Lower", "Other", "number repo", "no repo", "Upper", "Mine"}));
    // An "items" of the wrong kind drops only that half, and the custom rows still come through.
    // The names are copied out while the parsed temporary is alive, so the result does not depend
    // on it.
    EXPECT_EQ(names_of(project_rows(parse(R"({"list":{"items":{}},"custom":[{"name":"only"}]})"))),
              std::vector<std::string>{"only"});
    EXPECT_EQ(names_of(project_rows(parse(R"({"list":[{"name":"x"}],"custom":"x"})"))), std::vector<std::string>{});
    // The inner object has the right shape, but the root is an array, and the steps do not search
    // inside it.
    EXPECT_TRUE(project_rows(parse(R"([{"list":{"items":[{"name":"x"}]}}])")).empty());
}

struct FindCase {
    std::string name;
    std::string repo;
    std::optional<std::string> found;  // the row's name
};

class FindProjectRow : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindProjectRow, ExactFirstThenAsciiCaseInsensitive) {
    const json::Value* row = find_project_row(snapshot(), GetParam().repo);
    if (!GetParam().found) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    // This must be the stopping kind of check, as the next line dereferences the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*row->find("name")->if_string(), *GetParam().found);
}

// "OWNER/NAME" matches "Lower" by case and "Upper" exactly. The expected "Upper" means all rows
// are tried exactly before any is tried without regard to case. "Owner/Name" has no exact match,
// so the first row that fits by case wins. The text "5" must not match the number 5, nor the empty
// text a row that has no repo.
INSTANTIATE_TEST_SUITE_P(
    Repos, FindProjectRow,
    ::testing::Values(FindCase{"exact in the list", "owner/name", "Lower"},
                      FindCase{"exact in custom beats a case match earlier", "OWNER/NAME", "Upper"},
                      FindCase{"case only", "Owner/Name", "Lower"}, FindCase{"case only in custom", "ME/MINE", "Mine"},
                      FindCase{"non ascii letters are not folded", "owner/nämé", std::nullopt},
                      FindCase{"a number repo never matches", "5", std::nullopt},
                      FindCase{"empty text matches no missing repo", "", std::nullopt},
                      FindCase{"unlisted", "x", std::nullopt}),
    kv_test::RowName{});

struct JobRowCase {
    std::string name;
    JobKind kind;
    std::string row;
    // No value means the job may start; otherwise this is the whole message, compared word for
    // word.
    std::optional<std::string> refusal;
};

class CheckJobRow : public ::testing::TestWithParam<JobRowCase> {};

TEST_P(CheckJobRow, RefusesWithTheRowsOwnRepo) {
    // Trust is compared by exact spelling, unlike the row search: "Owner/Trusted" is refused
    // although it differs from this entry only in case.
    const std::vector<std::string> trusted{"owner/trusted"};
    EXPECT_EQ(check_job_row(GetParam().kind, parse(GetParam().row), trusted), GetParam().refusal);
}

// An install asks for trust only when the kind is "git" and the row is not custom. The other jobs
// need "installed" to be JSON true, and play and dev_run are also refused when "runnable" is
// false; missing or null does not refuse. A row without a repo puts an empty name in the message,
// hence the leading space.
INSTANTIATE_TEST_SUITE_P(
    Rows, CheckJobRow,
    ::testing::Values(
        JobRowCase{"install installed", JobKind::install, R"({"repo":"owner/name","installed":true})",
                   "owner/name is installed already. To get its newest version: update owner/name"},
        JobRowCase{"install untrusted listed clone", JobKind::install, R"({"repo":"owner/name","kind":"git"})",
                   "owner/name was never trusted on this PC. Install it once in the window, which asks whether you "
                   "trust its author."},
        JobRowCase{"trust compares exactly", JobKind::install, R"({"repo":"Owner/Trusted","kind":"git"})",
                   "Owner/Trusted was never trusted on this PC. Install it once in the window, which asks whether you "
                   "trust its author."},
        JobRowCase{"install trusted clone", JobKind::install, R"({"repo":"owner/trusted","kind":"git"})", std::nullopt},
        JobRowCase{"install custom clone", JobKind::install, R"({"repo":"owner/name","kind":"git","custom":true})",
                   std::nullopt},
        JobRowCase{"install archive", JobKind::install, R"({"repo":"owner/name","kind":"zip"})", std::nullopt},
        JobRowCase{"installed must be json true", JobKind::install, R"({"repo":"owner/name","installed":"yes"})",
                   std::nullopt},
        JobRowCase{"update not installed", JobKind::update, R"({"repo":"owner/name"})", "owner/name is not installed."},
        JobRowCase{"fix not installed without repo", JobKind::fix, R"({})", " is not installed."},
        JobRowCase{"update installed not runnable", JobKind::update,
                   R"({"repo":"owner/name","installed":true,"runnable":false})", std::nullopt},
        JobRowCase{"play not runnable", JobKind::play, R"({"repo":"owner/name","installed":true,"runnable":false})",
                   "owner/name has no program to start."},
        JobRowCase{"dev run not runnable", JobKind::dev_run,
                   R"({"repo":"owner/name","installed":true,"runnable":false})", "owner/name has no program to start."},
        JobRowCase{"play runnable missing", JobKind::play, R"({"repo":"owner/name","installed":true})", std::nullopt},
        JobRowCase{"play runnable null", JobKind::play, R"({"repo":"owner/name","installed":true,"runnable":null})",
                   std::nullopt}),
    kv_test::RowName{});

TEST(CheckJobRow, ARowFoundByCaseIsNamedWithItsOwnSpelling) {
    // The search text differs from the row in case, and the row has no "installed" member, so the
    // refusal is sure to come and shows whose spelling is used.
    const json::Value* row = find_project_row(snapshot(), "OWNER/other");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(check_job_row(JobKind::play, *row, {}), "Owner/Other is not installed.");
}

TEST(ProjectSummary, MembersInKeyOrderWithTheVersionRules) {
    // An installed row takes its version from "built", cut to ten characters: "0123456789abcdef"
    // gives "0123456789". The cut counts characters, not bytes, as ä takes two bytes in UTF-8. A
    // row not installed takes the release tag, and a tag that is not a string gives null. Missing
    // members appear as null, and "extra" is dropped.
    const json::Value rows = parse(R"([
        {"repo":"a/built","name":"A","installed":true,"kind":"git","built":"0123456789abcdef","extra":1},
        {"repo":"a/tag","installed":false,"built":"0123456789abcdef","release":{"tag":"2.0.1"}},
        {"repo":"a/none","release":{"tag":3},"built":7},
        {"repo":"a/wide","installed":true,"built":"ääääääääääääää"},
        {"repo":"a/short","installed":true,"built":"abc","release":"2.0"}])");
    std::vector<RowRef> refs(rows.if_array()->begin(), rows.if_array()->end());

    std::vector<std::string> texts;
    for (const json::Value& summary : project_summary(refs, false)) texts.push_back(json::to_text(summary));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         R"({"installed":true,"kind":"git","name":"A","repo":"a/built","version":"0123456789"})",
                         R"({"installed":false,"kind":null,"name":null,"repo":"a/tag","version":"2.0.1"})",
                         R"({"installed":null,"kind":null,"name":null,"repo":"a/none","version":null})",
                         R"({"installed":true,"kind":null,"name":null,"repo":"a/wide","version":"ääääääääää"})",
                         R"({"installed":true,"kind":null,"name":null,"repo":"a/short","version":"abc"})"}));

    std::vector<std::string> installed;
    // The flag keeps only rows whose "installed" is true, in their given order; "a/none", which
    // lacks the member, is left out too.
    for (const json::Value& summary : project_summary(refs, true))
        installed.push_back(*summary.find("repo")->if_string());
    EXPECT_EQ(installed, (std::vector<std::string>{"a/built", "a/wide", "a/short"}));
}

TEST(ProjectSummary, PrintedAsJsonListsInstalledKindNameRepoVersion) {
    const json::Value row = parse(R"({"repo":"o/n","name":"N","installed":false,"kind":"zip"})");
    const std::vector<RowRef> refs{row};
    // The row is not installed and has no release, so its version is null but still printed. The
    // text ends with one line break.
    EXPECT_EQ(pretty_json_line(project_summary(refs, false).front()),
              "{\n  \"installed\": false,\n  \"kind\": \"zip\",\n  \"name\": \"N\",\n  \"repo\": \"o/n\",\n"
              "  \"version\": null\n}\n");
}

}  // namespace
}  // namespace kelvoranth::cli
