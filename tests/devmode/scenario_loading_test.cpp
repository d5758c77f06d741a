// The scenarios a project can run: the built-ins, the clone's file and the
// player's files over real folders, the limits each scenario must meet and
// the problem line of every file left out.
#include "devmode/harness/scenarios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;
using kv_test::write_text;

// "name:source:timeout_s" for each listed scenario, in order.
std::vector<std::string> listed(const ScenarioList& list) {
    std::vector<std::string> rows;
    for (const Scenario& s : list.scenarios)
        rows.push_back(s.name + ":" + s.source + ":" + std::to_string(s.timeout_s));
    return rows;
}

// The built-ins in their own order; this is also the whole expected list in each case where the
// project's file is left out.
const std::vector<std::string> builtins_only{"boot:builtin:60", "smoke:builtin:300", "soak:builtin:600"};
// A problem line starts with the file's path relative to the clone, so the temporary folder never
// shows in the expected text.
const std::string repo_problem = ".kelvoranth/harness.json: ";

// Lays out a workspace in a temporary folder, with the clone under repos/owner_game and the
// player's files under harness. The accessors only build paths; a test creates just the files it
// needs, so a missing folder is part of what load sees.
class ScenarioFolders : public ::testing::Test {
protected:
    [[nodiscard]] fs::path clone() const { return temp_.path() / "repos" / "owner_game"; }
    [[nodiscard]] fs::path workspace() const { return temp_.path(); }
    [[nodiscard]] fs::path repo_file() const { return clone() / ".kelvoranth" / "harness.json"; }
    void write_player(std::string_view name, std::string_view text) const {
        write_text(workspace() / "harness" / name, text);
    }
    [[nodiscard]] ScenarioList load() const { return load_scenarios(clone(), workspace()); }

private:
    testing::TempDir temp_;
};

// ---- one project file -------------------------------------------------------

struct FileCase {
    // Becomes part of the test's name, where only letters, digits and underscores are allowed.
    std::string name;
    std::optional<std::string> repo_text;  // none: no file
    // Rows in the form that listed() gives, such as "boot:repo:120".
    std::vector<std::string> listed;
    std::vector<std::string> problems;
};

// ScenarioFolders already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScenarioLoading : public ScenarioFolders, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ScenarioLoading, ListsTheFileWholeOrGivesItsOneProblem) {
    // No text means no file at all, which is a different case from a file with empty content.
    if (GetParam().repo_text) write_text(repo_file(), *GetParam().repo_text);
    const ScenarioList list = load();
    EXPECT_EQ(listed(list), GetParam().listed);
    EXPECT_EQ(list.problems, GetParam().problems);
}

// Spaces after a JSON value are allowed, so padding changes the file's size and nothing else.
std::string padded_to(std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
}

// The project's file counts as a whole: one bad scenario, a syntax fault or a wrong size leaves
// just the built-ins and a single problem line. An accepted scenario that reuses a name replaces
// the earlier one and moves to the end, so redefining boot gives smoke, soak, boot.
std::vector<FileCase> file_cases() {
    const std::string redefined_boot = R"({"name":"boot","timeout_s":120})";
    // Faults carry their place, counted from 1. In the second line, two spaces, the brace, the
    // quoted name and the colon make 10 characters, hence column 10; in "[] []" the second value
    // starts at column 4. The size limit is inclusive: max_scenario_file_bytes is read, one byte
    // more is refused.
    return {
        {"no_file", std::nullopt, builtins_only, {}},
        {"empty_array", "[]", builtins_only, {}},
        {"empty_scenarios", R"({"scenarios":[],"note":"ignored"})", builtins_only, {}},
        {"scenarios_not_a_list", R"({"scenarios":{}})", builtins_only, {repo_problem + "scenarios must be a list"}},
        {"a_string",
         R"("boot")",
         builtins_only,
         {repo_problem + R"(expected a scenario, a list of them, or {"scenarios": [...]})"}},
        {"redefines_boot", redefined_boot, {"smoke:builtin:300", "soak:builtin:600", "boot:repo:120"}, {}},
        {"one_faulty_scenario_drops_the_file",
         R"([{"name":"a","timeout_s":5},{"name":"b","timeout_s":0}])",
         builtins_only,
         {repo_problem + "b: timeout_s must be 1 to 86400"}},
        {"same_name_twice_keeps_the_later",
         R"({"scenarios":[{"name":"x","timeout_s":5},{"name":"x","timeout_s":7}]})",
         {"boot:builtin:60", "smoke:builtin:300", "soak:builtin:600", "x:repo:7"},
         {}},
        {"syntax_fault_has_its_place",
         "[\n  {\"name\":",
         builtins_only,
         {repo_problem + "EOF while parsing a value at line 2 column 10"}},
        {"trailing_value", "[] []", builtins_only, {repo_problem + "trailing characters at line 1 column 4"}},
        {"invalid_utf8", "[\"\xff\"]", builtins_only, {repo_problem + "stream did not contain valid UTF-8"}},
        {"exactly_256_kib_is_read",
         padded_to(redefined_boot, max_scenario_file_bytes),
         {"smoke:builtin:300", "soak:builtin:600", "boot:repo:120"},
         {}},
        {"one_byte_more_is_not",
         padded_to(redefined_boot, max_scenario_file_bytes + 1),
         builtins_only,
         {repo_problem + "larger than 256 KB"}},
    };
}

INSTANTIATE_TEST_SUITE_P(ProjectFile, ScenarioLoading, ::testing::ValuesIn(file_cases()),
                         [](const auto& row) { return row.param.name; });

// ---- one scenario's fields and limits ---------------------------------------

struct CheckCase {
    std::string name;
    std::string scenario;  // one scenario as JSON
    // The exact message, without a file name: parse_scenarios sees only text, and the path is put
    // in front when files are loaded.
    std::string fault;     // empty: accepted
};

class ScenarioChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ScenarioChecks, AcceptOrNameTheFirstFault) {
    // The source is handed in by the caller and stamped on the scenario; the JSON may not set it,
    // as the key_source case shows.
    const auto parsed = parse_scenarios(GetParam().scenario, "repo");
    if (GetParam().fault.empty()) {
        // ASSERT guards the uses of *parsed below, and prints the error when a case that should
        // pass is refused.
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        // One object and a list with one element both give a list of one.
        ASSERT_EQ(parsed->size(), 1U);
        EXPECT_EQ(parsed->front().source, "repo");
    } else {
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), GetParam().fault);
    }
}

// Adds members to a valid scenario, so a case differs from a good one only in what it tests. The
// members must start with a comma: ,"min_alive_s":60 gives
// {"name":"t","timeout_s":60,"min_alive_s":60}.
std::string with(std::string_view members) { return R"({"name":"t","timeout_s":60)" + std::string(members) + "}"; }

// Gives distinct strings by adding the index: 3 and "p" make ["p0","p1","p2"]. The item is not
// escaped, so it must not hold quotes or backslashes.
std::string string_list(std::size_t count, const std::string& item) {
    std::string list = "[";
    for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? "\"" : ",\"") + item + std::to_string(i) + "\"";
    return list + "]";
}

// Repeats a piece of more than one byte, which the count constructor of std::string cannot do.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Most limits are tested from both sides: the last accepted value and the first refused one. An
// empty fault marks an accepted case. Rule faults name the scenario, as in "t: ...", while faults
// of form, such as a wrong type or an unknown key, do not.
std::vector<CheckCase> check_cases() {
    // Follows the name as a quoted JSON string, so a tab or a quote in a bad name is shown
    // escaped.
    const std::string name_rule = ": use 1 to 40 of a-z, 0-9, - and _";
    // The two folder keys have an allowed prefix and are refused all the same. The key length is
    // counted with its prefix: "QUASTEL_" and 57 letters make 65 and fail, "ZOVK_" and 59 letters
    // make 64 and pass.
    const std::string env_rule = ": only QUASTEL_* and ZOVK_* switches, and not the data, cache or game folder";
    // One message covers three faults: too many arguments, an empty or too long one, and one with
    // a control character such as a tab.
    const std::string args_rule = "t: at most 32 arguments, each one line";
    // The length is in characters, not bytes: 500 two-byte characters are 1000 bytes and still
    // pass.
    const std::string marker_length = "t: a marker must be 1 to 500 characters";
    // A scenario may also be an array with its fields in order. Three elements are enough, since
    // those after timeout_s have defaults; one element lacks timeout_s, and nine are too many.
    // When both required fields are missing only name is reported, because checking ends at the
    // first fault.
    return {
        {"capital_letter_in_name", R"({"name":"Boot","timeout_s":60})", "name \"Boot\"" + name_rule},
        {"name_of_41", R"({"name":")" + std::string(41, 'a') + R"(","timeout_s":60})",
         "name \"" + std::string(41, 'a') + "\"" + name_rule},
        {"name_of_40", R"({"name":")" + std::string(40, 'a') + R"(","timeout_s":60})", ""},
        {"name_quoted_with_escapes", R"({"name":"a\"b\\c\td","timeout_s":60})", R"(name "a\"b\\c\td")" + name_rule},
        {"timeout_of_a_day", R"({"name":"t","timeout_s":86400})", ""},
        {"timeout_past_a_day", R"({"name":"t","timeout_s":86401})", "t: timeout_s must be 1 to 86400"},
        {"timeout_zero", R"({"name":"t","timeout_s":0})", "t: timeout_s must be 1 to 86400"},
        {"min_alive_equal", with(R"(,"min_alive_s":60)"), ""},
        {"min_alive_one_more", with(R"(,"min_alive_s":61)"), "t: min_alive_s may not be more than timeout_s"},
        {"markers_32_each",
         with(",\"pass_markers\":" + string_list(32, "p") + ",\"fail_markers\":" + string_list(32, "f")), ""},
        {"pass_markers_33", with(",\"pass_markers\":" + string_list(33, "p")), "t: at most 32 markers of each kind"},
        {"fail_markers_33", with(",\"fail_markers\":" + string_list(33, "f")), "t: at most 32 markers of each kind"},
        {"marker_of_500_two_byte_characters", with(",\"pass_markers\":[\"" + repeated("\u00e9", 500) + "\"]"), ""},
        {"marker_of_501", with(",\"pass_markers\":[\"" + std::string(501, 'a') + "\"]"), marker_length},
        {"empty_marker", with(R"(,"fail_markers":[""])"), marker_length},
        {"marker_that_does_not_compile", with(R"(,"fail_markers":["("])"), R"(t: marker "(": missing ): ()"},
        {"env_data_folder", with(R"(,"env":{"QUASTEL_DATA_DIR":"x"})"), "t: env QUASTEL_DATA_DIR" + env_rule},
        {"env_game_folder", with(R"(,"env":{"QUASTEL_GAME_DIR":"x"})"), "t: env QUASTEL_GAME_DIR" + env_rule},
        {"env_lower_case", with(R"(,"env":{"quastel_hud":"1"})"), "t: env quastel_hud" + env_rule},
        {"env_other_prefix", with(R"(,"env":{"DXVK_HUD":"1"})"), "t: env DXVK_HUD" + env_rule},
        {"env_key_of_65", with(",\"env\":{\"QUASTEL_" + std::string(57, 'A') + "\":\"1\"}"),
         "t: env QUASTEL_" + std::string(57, 'A') + env_rule},
        {"env_key_of_64", with(",\"env\":{\"ZOVK_" + std::string(59, 'A') + "\":\"1\"}"), ""},
        {"env_bare_prefix", with(R"(,"env":{"QUASTEL_":"1"})"), ""},
        {"env_value_of_1000", with(",\"env\":{\"ZOVK_X\":\"" + std::string(1000, 'v') + "\"}"), ""},
        {"env_value_of_1001", with(",\"env\":{\"ZOVK_X\":\"" + std::string(1001, 'v') + "\"}"),
         "t: env ZOVK_X: a value of one line"},
        {"env_value_with_a_line_feed", with(R"(,"env":{"ZOVK_X":"a\nb"})"), "t: env ZOVK_X: a value of one line"},
        {"env_value_a_number", with(R"(,"env":{"ZOVK_X":1})"), "invalid type: integer `1`, expected a string"},
        {"argument_with_a_tab", with(R"(,"args":["a\tb"])"), args_rule},
        {"empty_argument", with(R"(,"args":[""])"), args_rule},
        {"argument_of_501", with(",\"args\":[\"" + std::string(501, 'a') + "\"]"), args_rule},
        {"arguments_33", with(",\"args\":" + string_list(33, "a")), args_rule},
        {"arguments_32", with(",\"args\":" + string_list(32, "a")), ""},
        {"key_source", with(R"(,"source":"builtin")"),
         "unknown field `source`, expected one of `name`, `description`, `timeout_s`, `min_alive_s`, "
         "`pass_markers`, `fail_markers`, `env`, `args`"},
        {"both_required_missing", R"({"description":"d"})", "missing field `name`"},
        {"timeout_missing", R"({"name":"t"})", "missing field `timeout_s`"},
        {"negative_timeout", R"({"name":"t","timeout_s":-1})", "invalid value: integer `-1`, expected u64"},
        {"timeout_with_a_fraction", R"({"name":"t","timeout_s":60.0})",
         "invalid type: floating point `60.0`, expected u64"},
        {"markers_not_a_list", with(R"(,"pass_markers":"x")"), "invalid type: string \"x\", expected a sequence"},
        {"array_form_short", R"([["t","desc",60]])", ""},
        {"array_form_without_timeout", R"([["t"]])", "invalid length 2, expected struct Scenario with 8 elements"},
        {"array_form_of_nine", R"([["t","",60,0,[],[],{},[],"repo"]])",
         "invalid length 9, expected fewer elements in array"},
        {"element_neither_object_nor_array", R"([7])", "invalid type: integer `7`, expected struct Scenario"},
    };
}

INSTANTIATE_TEST_SUITE_P(Limits, ScenarioChecks, ::testing::ValuesIn(check_cases()),
                         [](const auto& row) { return row.param.name; });

// ---- the player's folder, links, and the JSON form --------------------------

TEST_F(ScenarioFolders, PlayerFilesOverrideInNameOrderAndBadOnesAddOneLineEach) {
    write_text(repo_file(), R"([{"name":"mine","timeout_s":10},{"name":"smoke","timeout_s":11}])");
    // b.json is written before a.json, yet its 30 seconds must win: name order decides, not the
    // order of creation.
    write_player("b.json", R"({"name":"mine","timeout_s":30})");
    write_player("a.json", R"({"name":"mine","timeout_s":20})");
    // An ending in capitals does not count as a scenario file, so it adds neither a scenario nor a
    // problem.
    write_player("c.JSON", R"({"name":"upper","timeout_s":5})");
    write_player("d.json", R"({"name":"Bad","timeout_s":5})");
    write_player("e.json", std::string(max_scenario_file_bytes + 1, ' '));
    // A folder with a matching name is passed over silently too.
    fs::create_directories(workspace() / "harness" / "folder.json");

    const ScenarioList list = load();
    // smoke and mine left their old places when they were replaced. The project's file put both at
    // the end, and the player's files then moved mine behind smoke.
    EXPECT_EQ(listed(list),
              (std::vector<std::string>{"boot:builtin:60", "soak:builtin:600", "smoke:repo:11", "mine:workspace:30"}));
    EXPECT_EQ(list.problems, (std::vector<std::string>{"harness/d.json: name \"Bad\": use 1 to 40 of a-z, 0-9, - and _",
                                                       "harness/e.json: larger than 256 KB"}));
}

TEST_F(ScenarioFolders, AProjectFileLinkedOutOfTheCloneIsNotRead) {
    // Inside the workspace but outside the clone: the boundary is the clone.
    const fs::path outside = workspace() / "secret.json";
    write_text(outside, R"({"name":"leak","timeout_s":5})");
    fs::create_directories(repo_file().parent_path());
    fs::create_symlink(outside, repo_file());
    ScenarioList list = load();
    EXPECT_EQ(listed(list), builtins_only);
    EXPECT_EQ(list.problems,
              std::vector<std::string>{".kelvoranth/harness.json: the file lies outside the project's clone"});

    // The same through a linked folder; a link that stays inside is fine.
    fs::remove(repo_file());
    // fs::remove takes a folder only when it is empty, so the link inside has to go first.
    // Removing a link leaves its target alone.
    fs::remove(repo_file().parent_path());
    fs::create_directories(workspace() / "elsewhere");
    write_text(workspace() / "elsewhere" / "harness.json", R"({"name":"leak","timeout_s":5})");
    // Here the file itself is a regular one and only its parent folder is a link, so a check of
    // the last path element alone would miss it.
    fs::create_directory_symlink(workspace() / "elsewhere", clone() / ".kelvoranth");
    EXPECT_EQ(load().problems, list.problems);

    // Removes the link, so that create_directories below makes a real folder inside the clone.
    fs::remove(clone() / ".kelvoranth");
    write_text(clone() / "scenarios.json", R"({"name":"inside","timeout_s":5})");
    fs::create_directories(repo_file().parent_path());
    // A relative target is resolved from the link's own folder: .kelvoranth/../scenarios.json is
    // the file in the clone's root.
    fs::create_symlink(fs::path("..") / "scenarios.json", repo_file());
    list = load();
    EXPECT_TRUE(list.problems.empty());
    EXPECT_EQ(listed(list).back(), "inside:repo:5");
}

TEST_F(ScenarioFolders, AFolderOrABrokenLinkAtTheProjectFileAddsNothing) {
    // Makes a folder that has the file's own name.
    fs::create_directories(repo_file());
    // Compares the whole list, so the built-ins must come back unchanged in each field and with no
    // problem line.
    EXPECT_EQ(load(), (ScenarioList{builtin_scenarios(), {}}));
    fs::remove(repo_file());
    // A link to nothing is treated like a missing file, not like one that leads outside the clone.
    fs::create_symlink(clone() / "missing.json", repo_file());
    EXPECT_EQ(load(), (ScenarioList{builtin_scenarios(), {}}));
}

// The output has source as its ninth key, though the same key is refused when a scenario is read.
TEST(ScenarioListValue, HasTheNineKeysOfEveryScenario) {
    ScenarioList list{{builtin_scenarios()[1]}, {"harness/x.json: larger than 256 KB"}};
    // Set in reverse order: the output must sort the names. In the raw literal below, the doubled
    // backslash is JSON's escape for the single one in the marker.
    list.scenarios[0].env = {{"ZOVK_B", "2"}, {"QUASTEL_A", "1"}};
    EXPECT_EQ(json::to_text(list.to_value()),
              R"({"problems":["harness/x.json: larger than 256 KB"],"scenarios":[{"args":[],)"
              R"("description":"The first frame (or a pass marker) within 5 minutes, with no crash.",)"
              R"("env":{"QUASTEL_A":"1","ZOVK_B":"2"},"fail_markers":[],"min_alive_s":0,"name":"smoke",)"
              R"("pass_markers":["first frame presented","quastel_gpu::host.*\\d fps, "],"source":"builtin",)"
              R"("timeout_s":300}]})");
}

TEST(MergeScenarios, AReplacedScenarioMovesToTheEnd) {
    std::vector<Scenario> list = builtin_scenarios();
    // boot comes twice in the same batch. The first replaces the built-in and goes to the end, new
    // follows it, and the second boot then removes the first and ends up last.
    merge_harness_scenarios(list, {Scenario::builtin("boot", "mine", 5, 0), Scenario::builtin("new", "", 5, 0),
                                   Scenario::builtin("boot", "last", 6, 0)});
    std::vector<std::string> names;
    // Four characters of the description are enough to tell which boot survived; substr from 0 is
    // valid on the empty description as well.
    for (const Scenario& s : list) names.push_back(s.name + "=" + s.description.substr(0, 4));
    EXPECT_EQ(names, (std::vector<std::string>{"smoke=The ", "soak=Runs", "new=", "boot=last"}));
}

}  // namespace
}  // namespace kelvoranth::harness
