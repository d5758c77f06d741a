// The play and job actions with the save choice, and the controller,
// protection and access switches.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// Null means absent only for an optional field: `index` may be null, but a null `path` or `repo`
// is a wrong type, not a missing field. The choice's index runs from 0 to 2, so 2 reads as `copy`
// and 3 is an invalid value; -1 is an invalid type there, yet an invalid value for `index` and
// `key`. In the object form `fresh` drops a stray `path`, while the array `["continue","x"]` is
// refused for its extra element. A `key` of 65535 fits u16 and 65536 does not. The row with
// `not_a_control` shows that decoding does not check control names.
constexpr MessageCase play_and_switch_table[] = {
    {R"({"type":"play","repo":"r"})", R"({"type":"play","repo":"r"})"},
    {R"({"type":"play"})", "missing field `repo`"},
    {R"({"type":"play","repo":null})", "invalid type: unit value, expected a string"},

    // confirm_preset: an optional size, whose element the array form still needs.
    {R"({"type":"confirm_preset","repo":"r","index":2})", R"({"type":"confirm_preset","repo":"r","index":2})"},
    {R"({"type":"confirm_preset","repo":"r","index":null})", R"({"type":"confirm_preset","repo":"r","index":null})"},
    {R"({"type":"confirm_preset","repo":"r"})", R"({"type":"confirm_preset","repo":"r","index":null})"},
    {R"({"type":"confirm_preset","repo":"r","index":-1})", "invalid value: integer `-1`, expected usize"},
    {R"({"type":"confirm_preset","repo":"r","index":1.5})", "invalid type: floating point `1.5`, expected usize"},
    {R"({"type":"confirm_preset","repo":"r","index":2.0})", "invalid type: floating point `2.0`, expected usize"},
    {R"({"type":"confirm_preset","repo":"r","index":"2"})", R"(invalid type: string "2", expected usize)"},
    {R"({"type":"confirm_preset","repo":"r","index":[2]})", "invalid type: sequence, expected usize"},
    {R"({"type":"confirm_preset","index":2})", "missing field `repo`"},
    {R"(["confirm_preset","r",null])", R"({"type":"confirm_preset","repo":"r","index":null})"},
    {R"(["confirm_preset","r"])", "invalid length 1, expected struct variant Action::ConfirmPreset with 2 elements"},

    // start_with_save: the choice is tagged on `kind`, by wire name or by index.
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"continue"}})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"continue"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"fresh","path":"p","x":1}})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"fresh"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":{"path":"saves/a","kind":"copy"}})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy","path":"saves/a"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":2,"path":"p"}})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy","path":"p"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":1}})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"fresh"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy"}})", "missing field `path`"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy","path":null}})",
     "invalid type: unit value, expected a string"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy","path":5}})",
     "invalid type: integer `5`, expected a string"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"Copy","path":"p"}})",
     "unknown variant `Copy`, expected one of `continue`, `fresh`, `copy`"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":"later"}})",
     "unknown variant `later`, expected one of `continue`, `fresh`, `copy`"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":3}})",
     "invalid value: integer `3`, expected variant index 0 <= i < 3"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":true}})",
     "invalid type: boolean `true`, expected variant identifier"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":-1}})",
     "invalid type: integer `-1`, expected variant identifier"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":1.0}})",
     "invalid type: floating point `1.0`, expected variant identifier"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":null}})",
     "invalid type: unit value, expected variant identifier"},
    {R"({"type":"start_with_save","repo":"r","choice":{"kind":{}}})", "invalid type: map, expected variant identifier"},
    {R"({"type":"start_with_save","repo":"r","choice":{}})", "missing field `kind`"},
    {R"({"type":"start_with_save","repo":"r","choice":[]})", "missing field `kind`"},
    {R"({"type":"start_with_save","repo":"r","choice":null})",
     "invalid type: unit value, expected internally tagged enum SaveChoice"},
    {R"({"type":"start_with_save","repo":"r","choice":"fresh"})",
     R"(invalid type: string "fresh", expected internally tagged enum SaveChoice)"},
    {R"({"type":"start_with_save","repo":"r","choice":1})",
     "invalid type: integer `1`, expected internally tagged enum SaveChoice"},
    {R"({"type":"start_with_save","repo":"r","choice":["copy","saves/b"]})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"copy","path":"saves/b"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":["continue"]})",
     R"({"type":"start_with_save","repo":"r","choice":{"kind":"continue"}})"},
    {R"({"type":"start_with_save","repo":"r","choice":["continue","x"]})",
     "invalid length 1, expected 0 elements in sequence"},
    {R"({"type":"start_with_save","repo":"r","choice":["copy"]})",
     "invalid length 0, expected struct variant SaveChoice::Copy with 1 element"},
    {R"({"type":"start_with_save","repo":"r","choice":["copy","p","q"]})",
     "invalid length 2, expected 1 element in sequence"},
    {R"({"type":"start_with_save","repo":"r"})", "missing field `choice`"},
    {R"({"type":"start_with_save"})", "missing field `repo`"},
    {R"(["start_with_save","r"])", "invalid length 1, expected struct variant Action::StartWithSave with 2 elements"},
    {R"(["start_with_save","r",{"kind":"fresh"}])", R"({"type":"start_with_save","repo":"r","choice":{"kind":"fresh"}})"},

    {R"({"type":"warm","repo":"r"})", R"({"type":"warm","repo":"r"})"},
    {R"({"type":"warm","repo":2})", "invalid type: integer `2`, expected a string"},
    {R"({"type":"open_own_launcher","repo":"r"})", R"({"type":"open_own_launcher","repo":"r"})"},
    {R"({"type":"open_own_launcher"})", "missing field `repo`"},
    {R"({"type":"fix","repo":"r"})", R"({"type":"fix","repo":"r"})"},
    {R"({"type":"fix","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"clear_shader_cache","repo":"r"})", R"({"type":"clear_shader_cache","repo":"r"})"},
    {R"({"type":"clear_shader_cache"})", "missing field `repo`"},
    {R"({"type":"rollback","repo":"r"})", R"({"type":"rollback","repo":"r"})"},
    {R"(["rollback"])", "invalid length 0, expected struct variant Action::Rollback with 1 element"},

    {R"({"type":"set_update_warning","show":false})", R"({"type":"set_update_warning","show":false})"},
    {R"({"type":"set_update_warning"})", "missing field `show`"},
    {R"({"type":"set_update_warning","show":"false"})", R"(invalid type: string "false", expected a boolean)"},
    {R"({"type":"set_update_warning","show":0})", "invalid type: integer `0`, expected a boolean"},
    {R"({"type":"set_controller_keys","on":true})", R"({"type":"set_controller_keys","on":true})"},
    {R"({"type":"set_controller_keys"})", "missing field `on`"},
    {R"({"type":"set_ps_pads","on":false})", R"({"type":"set_ps_pads","on":false})"},
    {R"({"type":"set_ps_pads","on":[]})", "invalid type: sequence, expected a boolean"},
    {R"(["set_ps_pads",true,false])", "invalid length 2, expected 1 element in sequence"},

    // set_controller_key: an optional u16, not a size.
    {R"({"type":"set_controller_key","control":"a","key":81})",
     R"({"type":"set_controller_key","control":"a","key":81})"},
    {R"({"type":"set_controller_key","control":"a","key":null})",
     R"({"type":"set_controller_key","control":"a","key":null})"},
    {R"({"type":"set_controller_key","control":"a"})", R"({"type":"set_controller_key","control":"a","key":null})"},
    {R"({"type":"set_controller_key","control":"not_a_control","key":65535})",
     R"({"type":"set_controller_key","control":"not_a_control","key":65535})"},
    {R"({"type":"set_controller_key","control":"a","key":65536})", "invalid value: integer `65536`, expected u16"},
    {R"({"type":"set_controller_key","control":"a","key":-1})", "invalid value: integer `-1`, expected u16"},
    {R"({"type":"set_controller_key","control":"a","key":81.0})", "invalid type: floating point `81.0`, expected u16"},
    {R"({"type":"set_controller_key","control":"a","key":"Q"})", R"(invalid type: string "Q", expected u16)"},
    {R"({"type":"set_controller_key","key":81})", "missing field `control`"},
    {R"(["set_controller_key","a",null])", R"({"type":"set_controller_key","control":"a","key":null})"},
    {R"(["set_controller_key","a"])",
     "invalid length 1, expected struct variant Action::SetControllerKey with 2 elements"},

    {R"({"type":"set_save_protection","enabled":true})", R"({"type":"set_save_protection","enabled":true})"},
    {R"({"type":"set_save_protection","on":true})", "missing field `enabled`"},
    {R"({"type":"set_agent_access","enabled":false})", R"({"type":"set_agent_access","enabled":false})"},
    {R"({"type":"set_agent_access","enabled":{}})", "invalid type: map, expected a boolean"},
};

}  // namespace

// Declared in message_case.h beside the other areas' functions, so that checks over all areas can
// walk these rows without seeing the table itself. The caller gets a view, not a copy: the array
// has static storage, so nothing has to be kept alive or freed, and the const element type stops a
// caller from changing rows that other tests read. The length follows the array, and adding or
// removing a row above is enough to change what each user of the span sees.
std::span<const MessageCase> play_and_switch_rows() { return play_and_switch_table; }

// Runs the shared ActionMessages body once for each row. A row is traced like this:
// `["start_with_save","r",{"kind":"fresh"}]` is parsed, decoded by position, then written back in
// the object form with `type` first, and that text is compared with the expected one. Mixed forms
// are therefore covered too, an array outside and an object inside. Since the comparison is on
// whole strings, rewording a refusal or reordering an action's fields breaks each row that shows
// it, and those rows have to change together with the decoder. The prefix must stay unique among
// the instantiations of this fixture.
INSTANTIATE_TEST_SUITE_P(PlayAndSwitches, ActionMessages, ::testing::ValuesIn(play_and_switch_rows()),
                         kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
