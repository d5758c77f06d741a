// The settings and per-project launch actions, with the settings patch and
// the graphics settings.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// Expected text of a patch with nothing set, in the order that the array form uses: proxy_url is
// position 0 and extra_env position 5. It holds the members without braces, because neighbouring
// literals are joined into one: the row supplies the opening part, then this text, then two
// closing braces, the first for the patch and the second for the action. A row that sets a member
// cannot use it and spells out all six, since the output writes null for an unset member instead
// of leaving it out. A new patch member has to be added here and in those rows.
#define KV_NO_PATCH \
    R"("proxy_url":null,"warm_before_play":null,"play_on_open":null,"warm_pipelines":null,"launch_args":null,"extra_env":null)"
// The five members that graphics settings cannot omit, without braces and with no comma at the
// end, so a row either closes the object at once or goes on with a literal that begins with a
// comma. The same text stands in messages and in expected outputs, so it must survive decoding and
// encoding unchanged: the members keep the order of the output, and the number is written as the
// encoder writes it. 0.5 comes back as 0.5, while a scale of 1 comes back as 1.0, as a fully
// spelled row below shows.
#define KV_FIVE R"("series_s":true,"render_scale":0.5,"fix_8gb":false,"bright_shadows":true,"fullscreen":false)"

// Each row pairs a message with its decoded form written out again, or with the error text. Arrays
// fill members by position, so a patch of [null,true] sets only warm_before_play. Length errors
// have two wordings: too few elements name the struct or variant and its full size, as with 4
// graphics elements out of 7, while too many name only the limit, as with 8 against 7. The type
// tag is not counted, so addon_set followed by two values has length 2. Null suits an optional
// member, but not one that merely has a default, such as confirmed.
constexpr MessageCase launch_table[] = {
    // The settings patch: six members, each none when absent or null.
    {R"({"type":"set_settings","patch":{}})", R"({"type":"set_settings","patch":{)" KV_NO_PATCH "}}"},
    {R"({"type":"set_settings","patch":[]})", R"({"type":"set_settings","patch":{)" KV_NO_PATCH "}}"},
    {R"({"type":"set_settings","patch":{"launch_args":"--strict"}})",
     R"({"type":"set_settings","patch":{"proxy_url":null,"warm_before_play":null,"play_on_open":null,"warm_pipelines":null,"launch_args":"--strict","extra_env":null}})"},
    {R"({"type":"set_settings","patch":{"proxy_url":null,"gpu_filter":[1,2],"PLAY_ON_OPEN":1}})",
     R"({"type":"set_settings","patch":{)" KV_NO_PATCH "}}"},
    {R"({"type":"set_settings","patch":[null,true]})",
     R"({"type":"set_settings","patch":{"proxy_url":null,"warm_before_play":true,"play_on_open":null,"warm_pipelines":null,"launch_args":null,"extra_env":null}})"},
    {R"({"type":"set_settings","patch":[null,null,null,null,null,"QUASTEL_A=1\nQUASTEL_B=2"]})",
     R"({"type":"set_settings","patch":{"proxy_url":null,"warm_before_play":null,"play_on_open":null,"warm_pipelines":null,"launch_args":null,"extra_env":"QUASTEL_A=1\nQUASTEL_B=2"}})"},
    {R"({"type":"set_settings","patch":[null,null,null,null,null,null,null]})",
     "invalid length 7, expected 6 elements in sequence"},
    {R"({"type":"set_settings","patch":{"play_on_open":"true"}})", R"(invalid type: string "true", expected a boolean)"},
    {R"({"type":"set_settings","patch":{"proxy_url":7890}})", "invalid type: integer `7890`, expected a string"},
    {R"({"type":"set_settings","patch":null})", "invalid type: unit value, expected struct SettingsPatch"},
    {R"({"type":"set_settings","patch":"proxy_url"})",
     R"(invalid type: string "proxy_url", expected struct SettingsPatch)"},
    {R"({"type":"set_settings"})", "missing field `patch`"},

    // The graphics settings: five required members, `output` and `memory` defaulted.
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE "}}",
     R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"output":"Default","memory":"Normal"}})"},
    {R"({"type":"set_default_graphics","graphics":{"series_s":false,"render_scale":1,"fix_8gb":false,"bright_shadows":false,"fullscreen":true,"output":"Screen","memory":"VeryLight"}})",
     R"({"type":"set_default_graphics","graphics":{"series_s":false,"render_scale":1.0,"fix_8gb":false,"bright_shadows":false,"fullscreen":true,"output":"Screen","memory":"VeryLight"}})"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE
     R"(,"output":{"P1440":null},"memory":{"Light":{}},"extra":1}})",
     R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"output":"P1440","memory":"Light"}})"},
    {R"({"type":"set_default_graphics","graphics":{"series_s":true,"render_scale":0.5,"fix_8gb":false,"bright_shadows":true}})",
     "missing field `fullscreen`"},
    {R"({"type":"set_default_graphics","graphics":{"fullscreen":true}})", "missing field `series_s`"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"output":"P9999"}})",
     "unknown variant `P9999`, expected one of `Default`, `P720`, `P936`, `P1080`, `P1440`, `P2160`, `Screen`"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"output":"screen"}})",
     "unknown variant `screen`, expected one of `Default`, `P720`, `P936`, `P1080`, `P1440`, `P2160`, `Screen`"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"memory":"Heavy"}})",
     "unknown variant `Heavy`, expected one of `Normal`, `Light`, `VeryLight`"},
    // A number in place of a value name is a wrong type, not an index.
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"output":3}})",
     "invalid type: integer `3`, expected string or map"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"memory":3}})",
     "invalid type: integer `3`, expected string or map"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"memory":{"Light":1}}})",
     "invalid type: integer `1`, expected unit"},
    {R"({"type":"set_default_graphics","graphics":{)" KV_FIVE R"(,"memory":{}}})",
     "invalid value: map, expected map with a single key"},
    {R"({"type":"set_default_graphics","graphics":{"series_s":true,"render_scale":"1","fix_8gb":false,"bright_shadows":true,"fullscreen":false}})",
     R"(invalid type: string "1", expected f32)"},
    {R"({"type":"set_default_graphics","graphics":{"series_s":true,"render_scale":null,"fix_8gb":false,"bright_shadows":true,"fullscreen":false}})",
     "invalid type: unit value, expected f32"},
    {R"({"type":"set_default_graphics","graphics":{"series_s":1,"render_scale":0.5,"fix_8gb":false,"bright_shadows":true,"fullscreen":false}})",
     "invalid type: integer `1`, expected a boolean"},
    {R"({"type":"set_default_graphics","graphics":null})", "invalid type: unit value, expected struct GraphicsSettings"},
    {R"({"type":"set_default_graphics","graphics":"fast"})",
     R"(invalid type: string "fast", expected struct GraphicsSettings)"},
    {R"({"type":"set_default_graphics","graphics":[true,0.75,false,false,true]})",
     R"({"type":"set_default_graphics","graphics":{"series_s":true,"render_scale":0.75,"fix_8gb":false,"bright_shadows":false,"fullscreen":true,"output":"Default","memory":"Normal"}})"},
    {R"({"type":"set_default_graphics","graphics":[true,0.75,false,false,true,"P720"]})",
     R"({"type":"set_default_graphics","graphics":{"series_s":true,"render_scale":0.75,"fix_8gb":false,"bright_shadows":false,"fullscreen":true,"output":"P720","memory":"Normal"}})"},
    {R"({"type":"set_default_graphics","graphics":[true,0.75,false,false]})",
     "invalid length 4, expected struct GraphicsSettings with 7 elements"},
    {R"({"type":"set_default_graphics","graphics":[true,0.75,false,false,true,"P720","Light",null]})",
     "invalid length 8, expected 7 elements in sequence"},
    {R"({"type":"set_default_graphics"})", "missing field `graphics`"},

    {R"({"type":"set_project_graphics","repo":"r","graphics":null})",
     R"({"type":"set_project_graphics","repo":"r","graphics":null})"},
    {R"({"type":"set_project_graphics","repo":"r"})", R"({"type":"set_project_graphics","repo":"r","graphics":null})"},
    {R"({"type":"set_project_graphics","repo":"r","graphics":{)" KV_FIVE "}}",
     R"({"type":"set_project_graphics","repo":"r","graphics":{)" KV_FIVE R"(,"output":"Default","memory":"Normal"}})"},
    {R"({"type":"set_project_graphics","repo":"r","graphics":5})",
     "invalid type: integer `5`, expected struct GraphicsSettings"},
    {R"({"type":"set_project_graphics","graphics":null})", "missing field `repo`"},
    {R"(["set_project_graphics","r"])",
     "invalid length 1, expected struct variant Action::SetProjectGraphics with 2 elements"},

    {R"({"type":"set_project_keep_game_settings","repo":"r","value":true})",
     R"({"type":"set_project_keep_game_settings","repo":"r","value":true})"},
    {R"({"type":"set_project_keep_game_settings","repo":"r","value":null})",
     "invalid type: unit value, expected a boolean"},
    {R"({"type":"set_project_keep_game_settings","repo":"r","value":1})",
     "invalid type: integer `1`, expected a boolean"},
    {R"({"type":"set_project_keep_game_settings","repo":"r"})", "missing field `value`"},

    // An empty text is not none.
    {R"({"type":"set_project_args","repo":"r","value":""})", R"({"type":"set_project_args","repo":"r","value":""})"},
    {R"({"type":"set_project_args","repo":"r","value":null})", R"({"type":"set_project_args","repo":"r","value":null})"},
    {R"({"type":"set_project_args","repo":"r","value":4})", "invalid type: integer `4`, expected a string"},
    {R"(["set_project_args","r"])", "invalid length 1, expected struct variant Action::SetProjectArgs with 2 elements"},
    {R"({"type":"set_project_branch","repo":"r"})", R"({"type":"set_project_branch","repo":"r","value":null})"},
    {R"({"type":"set_project_branch","repo":"r","value":"dev"})",
     R"({"type":"set_project_branch","repo":"r","value":"dev"})"},
    {R"({"type":"set_project_switches","repo":"r","value":"QUASTEL_A=1"})",
     R"({"type":"set_project_switches","repo":"r","value":"QUASTEL_A=1"})"},
    {R"(["set_project_switches","r",null])", R"({"type":"set_project_switches","repo":"r","value":null})"},

    {R"({"type":"apply_advice","repo":"r","id":"a1"})", R"({"type":"apply_advice","repo":"r","id":"a1"})"},
    {R"({"type":"apply_advice","repo":"r"})", "missing field `id`"},
    {R"({"type":"addons","repo":"r","id":"x","on":true})", R"({"type":"addons","repo":"r"})"},

    // addon_set: `confirmed` defaults to false, also at the end of the array.
    {R"({"type":"addon_set","repo":"r","id":"i","on":true,"confirmed":true})",
     R"({"type":"addon_set","repo":"r","id":"i","on":true,"confirmed":true})"},
    {R"({"type":"addon_set","repo":"r","id":"i","on":false})",
     R"({"type":"addon_set","repo":"r","id":"i","on":false,"confirmed":false})"},
    {R"({"type":"addon_set","repo":"r","id":"i"})", "missing field `on`"},
    {R"({"type":"addon_set","repo":"r","id":"i","on":true,"confirmed":null})",
     "invalid type: unit value, expected a boolean"},
    {R"(["addon_set","r","i",true])", R"({"type":"addon_set","repo":"r","id":"i","on":true,"confirmed":false})"},
    {R"(["addon_set","r","i"])", "invalid length 2, expected struct variant Action::AddonSet with 4 elements"},
    {R"(["addon_set","r","i",true,true,true])", "invalid length 5, expected 4 elements in sequence"},

    {R"({"type":"set_script_option","repo":"r","option":"ray_tracing","enabled":true})",
     R"({"type":"set_script_option","repo":"r","option":"ray_tracing","enabled":true})"},
    {R"({"type":"set_script_option","repo":"r","option":"shadows","enabled":false})",
     R"({"type":"set_script_option","repo":"r","option":"shadows","enabled":false})"},
    {R"({"type":"set_script_option","repo":"r","option":"hooks"})", "missing field `enabled`"},
    {R"({"type":"set_project_notes","repo":"r","notes":""})", R"({"type":"set_project_notes","repo":"r","notes":""})"},
    {R"({"type":"set_project_notes","repo":"r"})", "missing field `notes`"},
};

#undef KV_NO_PATCH
#undef KV_FIVE

}  // namespace

// Gives code outside this file a view of the table, which the unnamed namespace otherwise keeps
// local; that is why the function stands after that namespace closes. The span copies nothing. It
// stays valid for the whole run because an array at namespace scope has static storage, and its
// const element type keeps callers from changing rows through it. Its length comes from the array
// type, so a row added to the table is included with no count to update. The two macros can
// already be undefined here, since their text became part of the literals where the table was
// written.
std::span<const MessageCase> launch_rows() { return launch_table; }

// Runs the ActionMessages tests once for each row. The suite is shared with the envelope rows, and
// the first argument keeps the two sets apart: it leads the full test name and must be unique
// within the suite. ValuesIn copies the rows, so a test's parameter is not the table element
// itself. RowName supplies the last part of each name; googletest accepts only letters, digits and
// underscores there, and two rows may not share a name, so a change to the naming has to keep the
// rows distinct. Without this line the table would still compile, but ActionMessages would not run
// its rows.
INSTANTIATE_TEST_SUITE_P(Launch, ActionMessages, ::testing::ValuesIn(launch_rows()), kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
