// The project management and import actions, with the runner choice.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// The runner is a nested record that may come as an object or an array. Its array may stop early
// because its members have defaults: `["crossover","Steam"]` fills kind and bottle and leaves the
// other four at their defaults, while seven elements are refused against six. `set_fsr_dll`
// differs, as its array must hold an explicit null although its object may omit `path`. Member
// names match by exact case, so `"Kind":"wine"` is ignored and the kind stays crossover. Decoding
// leaves text as it came: a link keeps its outer spaces and `set_game_dir` takes an empty path.
constexpr MessageCase project_table[] = {
    {R"({"type":"acknowledge","id":"agent-patch"})", R"({"type":"acknowledge","id":"agent-patch"})"},
    {R"({"type":"acknowledge"})", "missing field `id`"},
    {R"({"type":"trust_project","repo":"r"})", R"({"type":"trust_project","repo":"r"})"},
    {R"({"type":"trust_project","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"uninstall","repo":"r"})", R"({"type":"uninstall","repo":"r"})"},
    {R"({"type":"uninstall","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"storage_scan","repo":"r"})", R"({"type":"storage_scan"})"},
    {R"(["get_nvidia_files"])", R"({"type":"get_nvidia_files"})"},

    {R"({"type":"set_fsr_dll"})", R"({"type":"set_fsr_dll","path":null})"},
    {R"({"type":"set_fsr_dll","path":null})", R"({"type":"set_fsr_dll","path":null})"},
    {R"({"type":"set_fsr_dll","path":"C:/fsr/amd_fidelityfx_dx12.dll"})",
     R"({"type":"set_fsr_dll","path":"C:/fsr/amd_fidelityfx_dx12.dll"})"},
    {R"(["set_fsr_dll",null])", R"({"type":"set_fsr_dll","path":null})"},
    {R"(["set_fsr_dll"])", "invalid length 0, expected struct variant Action::SetFsrDll with 1 element"},

    // The runner choice: every member defaulted, the kind by name or one-member map only.
    {R"({"type":"set_mac_runner","runner":{}})",
     R"({"type":"set_mac_runner","runner":{"kind":"none","bottle":"","wine":"","prefix":"","metalfx":false,"streamline_dir":""}})"},
    {R"({"type":"set_mac_runner","runner":{"kind":"crossover","bottle":"","extra":[1],"Kind":"wine"}})",
     R"({"type":"set_mac_runner","runner":{"kind":"crossover","bottle":"","wine":"","prefix":"","metalfx":false,"streamline_dir":""}})"},
    {R"({"type":"set_mac_runner","runner":{"kind":"wine","bottle":"b","wine":"/opt/wine64","prefix":"/p","metalfx":true,"streamline_dir":"/sl"}})",
     R"({"type":"set_mac_runner","runner":{"kind":"wine","bottle":"b","wine":"/opt/wine64","prefix":"/p","metalfx":true,"streamline_dir":"/sl"}})"},
    {R"({"type":"set_mac_runner","runner":{"kind":{"wine":{}}}})",
     R"({"type":"set_mac_runner","runner":{"kind":"wine","bottle":"","wine":"","prefix":"","metalfx":false,"streamline_dir":""}})"},
    {R"({"type":"set_mac_runner","runner":["crossover","Steam"]})",
     R"({"type":"set_mac_runner","runner":{"kind":"crossover","bottle":"Steam","wine":"","prefix":"","metalfx":false,"streamline_dir":""}})"},
    {R"({"type":"set_mac_runner","runner":[]})",
     R"({"type":"set_mac_runner","runner":{"kind":"none","bottle":"","wine":"","prefix":"","metalfx":false,"streamline_dir":""}})"},
    {R"({"type":"set_mac_runner","runner":["none","","","",false,"",null]})",
     "invalid length 7, expected 6 elements in sequence"},
    {R"({"type":"set_mac_runner","runner":{"kind":"Wine"}})",
     "unknown variant `Wine`, expected one of `none`, `crossover`, `wine`"},
    // A numeric kind is a wrong type, not an index.
    {R"({"type":"set_mac_runner","runner":{"kind":1}})", "invalid type: integer `1`, expected string or map"},
    {R"({"type":"set_mac_runner","runner":{"kind":{"wine":null,"none":null}}})",
     "invalid value: map, expected map with a single key"},
    {R"({"type":"set_mac_runner","runner":{"kind":null}})", "invalid type: unit value, expected string or map"},
    {R"({"type":"set_mac_runner","runner":{"bottle":null}})", "invalid type: unit value, expected a string"},
    {R"({"type":"set_mac_runner","runner":{"metalfx":1}})", "invalid type: integer `1`, expected a boolean"},
    {R"({"type":"set_mac_runner","runner":null})", "invalid type: unit value, expected struct Choice"},
    {R"({"type":"set_mac_runner","runner":"wine"})", R"(invalid type: string "wine", expected struct Choice)"},
    {R"({"type":"set_mac_runner"})", "missing field `runner`"},

    {R"({"type":"clear_cache","repo":"r"})", R"({"type":"clear_cache","repo":"r"})"},
    {R"({"type":"clear_cache","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"clear_previous","repo":"r"})", R"({"type":"clear_previous","repo":"r"})"},
    {R"({"type":"clear_previous","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"stop","repo":"r"})", R"({"type":"stop"})"},
    {R"({"type":"remove_custom","repo":"r"})", R"({"type":"remove_custom","repo":"r"})"},
    {R"({"type":"remove_custom","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"add_repo_link","link":"  https://example.org/o/r  "})",
     R"({"type":"add_repo_link","link":"  https://example.org/o/r  "})"},
    {R"({"type":"add_repo_link","link":null})", "invalid type: unit value, expected a string"},

    // add_download: `file` and `name` default to none, also at the end of the array.
    {R"({"type":"add_download","link":"https://example.org/d"})",
     R"({"type":"add_download","link":"https://example.org/d","file":null,"name":null})"},
    {R"({"type":"add_download","link":"l","file":"k","name":null})",
     R"({"type":"add_download","link":"l","file":"k","name":null})"},
    {R"({"type":"add_download","file":"k"})", "missing field `link`"},
    {R"(["add_download","l"])", R"({"type":"add_download","link":"l","file":null,"name":null})"},
    {R"(["add_download","l","k","n"])", R"({"type":"add_download","link":"l","file":"k","name":"n"})"},
    {R"(["add_download"])", "invalid length 0, expected struct variant Action::AddDownload with 3 elements"},

    {R"({"type":"import_build_zip","path":"/tmp/build.zip"})", R"({"type":"import_build_zip","path":"/tmp/build.zip"})"},
    {R"({"type":"import_build_zip","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"dismiss_import_error","ok":true})", R"({"type":"dismiss_import_error"})"},
    {R"(["install_tools"])", R"({"type":"install_tools"})"},
    {R"({"type":"set_game_dir","path":""})", R"({"type":"set_game_dir","path":""})"},
    {R"({"type":"set_game_dir","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"find_game_files"})", R"({"type":"find_game_files"})"},
};

}  // namespace

// The joined checks read these rows along with the other areas, and the order of rows does not
// matter there because decoded actions are marked by their index. For an accepted row the round
// trip starts from the short or array form but continues from the written one. For example, the
// runner `["crossover","Steam"]` is written as an object with six members, and decoding that
// object must give an equal action and then the same text. Refused rows are skipped by that check,
// so their wording is held only by the expected text in this table.
std::span<const MessageCase> project_rows() { return project_table; }

// `ActionMessages` is instantiated here a second time with another table, which GoogleTest allows
// as long as the prefix differs. With `Projects` in front, a row here and a row of the presets
// table may share a row name without the full test names colliding. The same tests run over both
// tables, so a change to the suite's body affects this one as well.
INSTANTIATE_TEST_SUITE_P(Projects, ActionMessages, ::testing::ValuesIn(project_rows()), kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
