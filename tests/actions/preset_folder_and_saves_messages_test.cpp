// The preset actions, the folder, open and update actions, and the saves,
// mods and language actions.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// Each row pairs a message with the one text it must produce: the decoded action written back in
// its own member order, or the refusal. So `export_log` given as repo then path comes back path
// first, while names keep their outer spaces. An object may omit an optional member and gets null,
// but an array must spell it out: the tag is not counted, so `["apply_preset","r"]` has length 1
// where 2 are needed. `mod_catalog` is the exception, since its bare array still gives false.
// Unknown members of an object are ignored, but surplus array elements are refused, as
// `["update_now",true]` shows.
constexpr MessageCase preset_folder_and_saves_table[] = {
    {R"({"type":"save_preset","repo":"r","name":" My preset ","include_switches":true})",
     R"({"type":"save_preset","repo":"r","name":" My preset ","include_switches":true})"},
    {R"({"type":"save_preset","repo":"r","name":"n"})", "missing field `include_switches`"},
    {R"({"type":"save_preset","repo":"r","name":"n","include_switches":null})", "invalid type: unit value, expected a boolean"},
    {R"({"type":"save_preset","repo":"r","name":"n","include_switches":0})", "invalid type: integer `0`, expected a boolean"},
    {R"({"type":"save_preset","repo":"r","name":"n","include_switches":"false"})",
     R"(invalid type: string "false", expected a boolean)"},
    {R"({"type":"save_preset"})", "missing field `repo`"},
    {R"({"type":"save_preset","repo":"r"})", "missing field `name`"},
    {R"({"type":"save_preset","repo":"r","name":"n","includeSwitches":true})", "missing field `include_switches`"},
    {R"({"type":"save_preset","repo":"r","name":"n","Include_switches":true,"kind":"x"})", "missing field `include_switches`"},

    {R"({"type":"apply_preset","repo":"r"})", R"({"type":"apply_preset","repo":"r","name":null})"},
    {R"({"type":"apply_preset","repo":"r","name":null})", R"({"type":"apply_preset","repo":"r","name":null})"},
    {R"({"type":"apply_preset","repo":"r","name":"Fast"})", R"({"type":"apply_preset","repo":"r","name":"Fast"})"},
    {R"({"type":"apply_preset","repo":"r","name":1})", "invalid type: integer `1`, expected a string"},
    {R"({"type":"apply_preset","name":"Fast"})", "missing field `repo`"},
    {R"(["apply_preset","r",null])", R"({"type":"apply_preset","repo":"r","name":null})"},
    {R"(["apply_preset","r"])", "invalid length 1, expected struct variant Action::ApplyPreset with 2 elements"},
    {R"({"type":"delete_preset","repo":"r","name":"Fast"})", R"({"type":"delete_preset","repo":"r","name":"Fast"})"},
    {R"({"type":"delete_preset","name":"Fast"})", "missing field `repo`"},
    {R"({"type":"import_preset_file","repo":"r","path":"/p/play.ps1"})",
     R"({"type":"import_preset_file","repo":"r","path":"/p/play.ps1"})"},
    {R"({"type":"import_preset_file","repo":"r"})", "missing field `path`"},
    {R"({"type":"import_preset_text","repo":"r","text":" {\"name\":\"a\"} "})",
     R"({"type":"import_preset_text","repo":"r","text":" {\"name\":\"a\"} "})"},
    {R"({"type":"import_preset_text","repo":"r"})", "missing field `text`"},
    {R"({"type":"export_preset","path":"/p/launch-preset.json","name":"Fast"})",
     R"({"type":"export_preset","name":"Fast","path":"/p/launch-preset.json"})"},
    {R"(["export_preset","Fast","/p/launch-preset.json"])",
     R"({"type":"export_preset","name":"Fast","path":"/p/launch-preset.json"})"},
    {R"({"type":"export_preset","name":"Fast","path":"/p","repo":"r"})", R"({"type":"export_preset","name":"Fast","path":"/p"})"},
    {R"({"type":"preset_text","name":""})", R"({"type":"preset_text","name":""})"},
    {R"({"type":"preset_text","name":"Fast","repo":"r"})", R"({"type":"preset_text","name":"Fast"})"},
    {R"({"type":"preset_text","name":null})", "invalid type: unit value, expected a string"},
    {R"(["detected_preset","r"])", R"({"type":"detected_preset","repo":"r"})"},
    {R"(["detected_preset","r","x"])", "invalid length 2, expected 1 element in sequence"},
    {R"({"type":"detected_preset","repo":3})", "invalid type: integer `3`, expected a string"},

    {R"({"type":"choose_install_dir","path":"/games"})", R"({"type":"choose_install_dir","path":"/games"})"},
    {R"({"type":"choose_install_dir"})", "missing field `path`"},
    {R"({"type":"choose_install_dir","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"use_default_install_dir","path":"/x"})", R"({"type":"use_default_install_dir"})"},
    {R"({"type":"choose_cache_dir","path":"/cache"})", R"({"type":"choose_cache_dir","path":"/cache"})"},
    {R"({"type":"choose_cache_dir","path":1})", "invalid type: integer `1`, expected a string"},
    {R"(["use_default_cache_dir"])", R"({"type":"use_default_cache_dir"})"},
    {R"({"type":"choose_saves_dir","path":"/saves"})", R"({"type":"choose_saves_dir","path":"/saves"})"},
    {R"({"type":"choose_saves_dir"})", "missing field `path`"},
    {R"({"type":"use_default_saves_dir","anything":[1]})", R"({"type":"use_default_saves_dir"})"},
    {R"({"type":"confirm_move","answer":"perhaps"})", R"({"type":"confirm_move","answer":"perhaps"})"},
    {R"({"type":"confirm_move","answer":true})", "invalid type: boolean `true`, expected a string"},
    {R"({"type":"confirm_move","answer":null})", "invalid type: unit value, expected a string"},

    {R"({"type":"open","what":"logs"})", R"({"type":"open","what":"logs","repo":null})"},
    {R"({"type":"open","what":"logs","repo":null})", R"({"type":"open","what":"logs","repo":null})"},
    {R"({"type":"open","what":"project_folder","repo":"r"})", R"({"type":"open","what":"project_folder","repo":"r"})"},
    {R"({"type":"open","what":"somewhere else"})", R"({"type":"open","what":"somewhere else","repo":null})"},
    {R"({"type":"open","what":"logs","repo":5})", "invalid type: integer `5`, expected a string"},
    {R"({"type":"open","repo":"r"})", "missing field `what`"},
    {R"(["open","logs",null])", R"({"type":"open","what":"logs","repo":null})"},
    {R"(["open","logs"])", "invalid length 1, expected struct variant Action::Open with 2 elements"},
    {R"({"type":"export_log","repo":"r","path":"/p/log.txt"})", R"({"type":"export_log","path":"/p/log.txt","repo":"r"})"},
    {R"(["export_log","/p/log.txt","r"])", R"({"type":"export_log","path":"/p/log.txt","repo":"r"})"},
    {R"(["export_log","/p/log.txt"])", "invalid length 1, expected struct variant Action::ExportLog with 2 elements"},

    {R"({"type":"check_update"})", R"({"type":"check_update"})"},
    {R"({"type":"download_update"})", R"({"type":"download_update"})"},
    {R"(["restart_to_update"])", R"({"type":"restart_to_update"})"},
    {R"({"type":"update_now","now":true})", R"({"type":"update_now"})"},
    {R"(["update_now",true])", "invalid length 1, expected 0 elements in sequence"},
    {R"({"type":"leave_update"})", R"({"type":"leave_update"})"},

    {R"({"type":"saves_list","repo":"r"})", R"({"type":"saves_list","repo":"r"})"},
    {R"({"type":"saves_list","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"checkpoint","name":" Before boss ","source":"/s/1"})",
     R"({"type":"checkpoint","name":" Before boss ","source":"/s/1"})"},
    {R"({"type":"checkpoint"})", "missing field `name`"},
    {R"({"type":"checkpoint","name":"n"})", "missing field `source`"},
    {R"({"type":"import_save_zip","path":"/p/save.zip"})", R"({"type":"import_save_zip","path":"/p/save.zip"})"},
    {R"({"type":"import_save_zip","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"mod_add","path":"/p/mod.dll"})", R"({"type":"mod_add","path":"/p/mod.dll"})"},
    {R"({"type":"mod_add","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"mod_set_on","entry":"a.dll.off","on":true})", R"({"type":"mod_set_on","entry":"a.dll.off","on":true})"},
    {R"({"type":"mod_set_on","entry":"a.dll","on":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {R"({"type":"mod_set_on","entry":"a.dll","on":1})", "invalid type: integer `1`, expected a boolean"},
    {R"({"type":"mod_set_on","entry":"a.dll"})", "missing field `on`"},
    {R"({"type":"mod_remove","entry":"a.dll"})", R"({"type":"mod_remove","entry":"a.dll"})"},
    {R"({"type":"mod_remove","entry":null})", "invalid type: unit value, expected a string"},

    // mod_catalog: a bool that defaults to false but refuses null.
    {R"({"type":"mod_catalog"})", R"({"type":"mod_catalog","refresh":false})"},
    {R"({"type":"mod_catalog","refresh":true})", R"({"type":"mod_catalog","refresh":true})"},
    {R"({"type":"mod_catalog","refresh":null})", "invalid type: unit value, expected a boolean"},
    {R"(["mod_catalog"])", R"({"type":"mod_catalog","refresh":false})"},
    {R"(["mod_catalog",true])", R"({"type":"mod_catalog","refresh":true})"},
    {R"(["mod_catalog",true,1])", "invalid length 2, expected 1 element in sequence"},

    {R"({"type":"export_save","path":"/p/s.zip","source":"/s/1"})", R"({"type":"export_save","source":"/s/1","path":"/p/s.zip"})"},
    {R"(["export_save","/s/1","/p/s.zip"])", R"({"type":"export_save","source":"/s/1","path":"/p/s.zip"})"},
    {R"({"type":"delete_save","path":"/s/1"})", R"({"type":"delete_save","path":"/s/1"})"},
    {R"({"type":"delete_save","path":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"accept_notice"})", R"({"type":"accept_notice"})"},

    {R"({"type":"set_language"})", R"({"type":"set_language","language":null})"},
    {R"({"type":"set_language","language":null})", R"({"type":"set_language","language":null})"},
    {R"({"type":"set_language","language":"de"})", R"({"type":"set_language","language":"de"})"},
    {R"({"type":"set_language","language":"xx-unknown"})", R"({"type":"set_language","language":"xx-unknown"})"},
    {R"(["set_language"])", "invalid length 0, expected struct variant Action::SetLanguage with 1 element"},
    {R"({"type":"set_system_languages","languages":["en-US","de"]})",
     R"({"type":"set_system_languages","languages":["en-US","de"]})"},
    {R"({"type":"set_system_languages","languages":[]})", R"({"type":"set_system_languages","languages":[]})"},
    {R"({"type":"set_system_languages"})", "missing field `languages`"},
    {R"({"type":"set_system_languages","languages":null})", "invalid type: unit value, expected a sequence"},
    {R"({"type":"set_system_languages","languages":["en",1]})", "invalid type: integer `1`, expected a string"},
};

}  // namespace

// This sits outside the unnamed namespace because `all_rows()` in the table checks calls it from
// another source file. The span owns nothing, but the constexpr table has static storage, so the
// view stays valid for the whole run. Rows added here are therefore used twice: once for their
// exact text, and again in the checks over the joined tables, where an accepted message is written
// out, decoded again and compared. Deleting the last accepted row of an action makes
// `EveryVariantDecodesInSomeRow` fail with that action's wire name, so replace such a row instead
// of dropping it.
std::span<const MessageCase> preset_folder_and_saves_rows() { return preset_folder_and_saves_table; }

// GoogleTest makes a separate test from each row for every `TEST_P` of `ActionMessages`, so one
// wrong text fails alone and the other rows still run. The first argument becomes the prefix of
// the test names, as in `PresetsFoldersAndSaves/ActionMessages`, which lets a filter pick out just
// this table. It has to differ from the prefixes other tables use with the same suite, such as
// `Projects`. `RowName` supplies the last part of the name, and GoogleTest requires those parts to
// be unique within one instantiation.
INSTANTIATE_TEST_SUITE_P(PresetsFoldersAndSaves, ActionMessages, ::testing::ValuesIn(preset_folder_and_saves_rows()), kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
