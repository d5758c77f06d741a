// The project list, selection and report actions, and the install, queue and
// favourite actions with the bulk kind.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// Each row pairs a message with its whole expected text. In the array form the first element is
// the type and the refusal counts only what follows: `["set_list_options",true,2]` has length 2
// where 3 are needed. Too few elements name the variant, too many give the shorter "elements in
// sequence" text. With several fields absent, the first in declaration order is reported, so a
// bare `set_list_options` names `show_nuked`. Unknown members are dropped, as `repos` is from
// `stop_bulk`. The row with 18446744073709551615, 2^64 - 1, also shows that the number never
// passes through a double, which would round it.
constexpr MessageCase list_and_queue_table[] = {
    // select: an optional repo, which still needs its element in the array form.
    {R"({"type":"select","repo":"owner/name"})", R"({"type":"select","repo":"owner/name"})"},
    {R"({"type":"select"})", R"({"type":"select","repo":null})"},
    {R"({"type":"select","repo":null})", R"({"type":"select","repo":null})"},
    {R"(["select",null])", R"({"type":"select","repo":null})"},
    {R"(["select"])", "invalid length 0, expected struct variant Action::Select with 1 element"},
    {R"({"type":"select","repo":1})", "invalid type: integer `1`, expected a string"},

    {R"({"type":"reset_personal_fps","repo":""})", R"({"type":"reset_personal_fps","repo":""})"},
    {R"({"type":"reset_personal_fps"})", "missing field `repo`"},

    {R"({"type":"set_include_exact60_fps","include":false})", R"({"type":"set_include_exact60_fps","include":false})"},
    {R"({"type":"set_include_exact60_fps","include":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {R"({"type":"set_include_exact60_fps","include":1})", "invalid type: integer `1`, expected a boolean"},
    {R"({"type":"set_include_exact60_fps","include":null})", "invalid type: unit value, expected a boolean"},

    // A size: any integer from 0 to the largest u64, nothing else.
    {R"({"type":"set_gpu_filter","value":7})", R"({"type":"set_gpu_filter","value":7})"},
    {R"({"type":"set_gpu_filter","value":18446744073709551615})",
     R"({"type":"set_gpu_filter","value":18446744073709551615})"},
    {R"({"type":"set_gpu_filter","value":-1})", "invalid value: integer `-1`, expected usize"},
    {R"({"type":"set_gpu_filter","value":1.0})", "invalid type: floating point `1.0`, expected usize"},
    {R"({"type":"set_gpu_filter","value":1e0})", "invalid type: floating point `1.0`, expected usize"},
    {R"({"type":"set_gpu_filter","value":"1"})", R"(invalid type: string "1", expected usize)"},

    {R"({"type":"set_list_options","show_nuked":true,"sort":5,"tier":2})",
     R"({"type":"set_list_options","show_nuked":true,"sort":5,"tier":2})"},
    {R"(["set_list_options",false,0,0])", R"({"type":"set_list_options","show_nuked":false,"sort":0,"tier":0})"},
    {R"({"type":"set_list_options"})", "missing field `show_nuked`"},
    {R"({"type":"set_list_options","show_nuked":true,"sort":1})", "missing field `tier`"},
    {R"(["set_list_options",true,2])",
     "invalid length 2, expected struct variant Action::SetListOptions with 3 elements"},

    // f64: integers are taken as numbers too.
    {R"({"type":"set_spec"})", R"({"type":"set_spec","ram_gb":null,"vram_gb":null})"},
    {R"({"type":"set_spec","ram_gb":16})", R"({"type":"set_spec","ram_gb":16.0,"vram_gb":null})"},
    {R"({"type":"set_spec","ram_gb":15.5,"vram_gb":8e0})", R"({"type":"set_spec","ram_gb":15.5,"vram_gb":8.0})"},
    {R"({"type":"set_spec","vram_gb":"8"})", R"(invalid type: string "8", expected f64)"},
    {R"(["set_spec",null,12])", R"({"type":"set_spec","ram_gb":null,"vram_gb":12.0})"},
    {R"(["set_spec",32])", "invalid length 1, expected struct variant Action::SetSpec with 2 elements"},

    {R"({"type":"report","repo":"r"})", R"({"type":"report","repo":"r"})"},
    {R"({"type":"report"})", "missing field `repo`"},
    {R"({"type":"report","repo":null})", "invalid type: unit value, expected a string"},
    {R"({"type":"diagnostic_summary","repo":"r"})", R"({"type":"diagnostic_summary","repo":"r"})"},
    {R"({"type":"diagnostic_summary"})", "missing field `repo`"},
    {R"({"type":"open_link","url":"https://example.org/a b"})",
     R"({"type":"open_link","url":"https://example.org/a b"})"},
    {R"({"type":"open_link"})", "missing field `url`"},
    {R"({"type":"check_repo","repo":"r"})", R"({"type":"check_repo","repo":"r"})"},
    {R"({"type":"check_repo","repo":5})", "invalid type: integer `5`, expected a string"},

    {R"({"type":"install","repo":"r"})", R"({"type":"install","repo":"r"})"},
    {R"({"type":"install"})", "missing field `repo`"},
    {R"({"type":"install","repo":3})", "invalid type: integer `3`, expected a string"},

    {R"({"type":"later","repo":"r","remote":"0123abc"})", R"({"type":"later","repo":"r","remote":"0123abc"})"},
    {R"({"type":"later"})", "missing field `repo`"},
    {R"({"type":"later","repo":"r"})", "missing field `remote`"},

    // start_bulk: the kind by name or as a one-member map, the repos as a list of text.
    {R"({"type":"start_bulk","kind":"warm","repos":["a"]})", R"({"type":"start_bulk","kind":"warm","repos":["a"]})"},
    {R"({"type":"start_bulk","kind":{"warm":null},"repos":["a"]})",
     R"({"type":"start_bulk","kind":"warm","repos":["a"]})"},
    {R"({"type":"start_bulk","kind":{"warm":{}},"repos":["a"]})", R"({"type":"start_bulk","kind":"warm","repos":["a"]})"},
    {R"(["start_bulk","uninstall",["a","b"]])", R"({"type":"start_bulk","kind":"uninstall","repos":["a","b"]})"},
    {R"({"type":"start_bulk","kind":"update","repos":[]})", R"({"type":"start_bulk","kind":"update","repos":[]})"},
    {R"({"type":"start_bulk","kind":"Warm","repos":[]})",
     "unknown variant `Warm`, expected one of `install`, `update`, `warm`, `uninstall`"},
    {R"({"type":"start_bulk","kind":"reinstall","repos":[]})",
     "unknown variant `reinstall`, expected one of `install`, `update`, `warm`, `uninstall`"},
    {R"({"type":"start_bulk","kind":{"Update":null},"repos":[]})",
     "unknown variant `Update`, expected one of `install`, `update`, `warm`, `uninstall`"},
    {R"({"type":"start_bulk","kind":2,"repos":[]})", "invalid type: integer `2`, expected string or map"},
    {R"({"type":"start_bulk","kind":null,"repos":[]})", "invalid type: unit value, expected string or map"},
    {R"({"type":"start_bulk","kind":{"warm":null,"update":null},"repos":[]})",
     "invalid value: map, expected map with a single key"},
    {R"({"type":"start_bulk","kind":{},"repos":[]})", "invalid value: map, expected map with a single key"},
    {R"({"type":"start_bulk","kind":{"warm":1},"repos":[]})", "invalid type: integer `1`, expected unit"},
    {R"({"type":"start_bulk","kind":{"warm":{"now":true}},"repos":[]})", "invalid type: map, expected unit"},
    {R"({"type":"start_bulk","kind":"warm","repos":null})", "invalid type: unit value, expected a sequence"},
    {R"({"type":"start_bulk","kind":"warm","repos":"a"})", R"(invalid type: string "a", expected a sequence)"},
    {R"({"type":"start_bulk","kind":"warm","repos":["a",1]})", "invalid type: integer `1`, expected a string"},
    {R"({"type":"start_bulk"})", "missing field `kind`"},
    {R"({"type":"start_bulk","kind":"warm"})", "missing field `repos`"},

    {R"({"type":"stop_bulk","repos":["a"]})", R"({"type":"stop_bulk"})"},

    {R"({"type":"move_queued","repo":"r","up":true})", R"({"type":"move_queued","repo":"r","up":true})"},
    {R"({"type":"move_queued","repo":"r","up":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {R"({"type":"move_queued","repo":"r","up":null})", "invalid type: unit value, expected a boolean"},
    {R"({"type":"move_queued","repo":"r"})", "missing field `up`"},

    {R"({"type":"unqueue","repo":"r"})", R"({"type":"unqueue","repo":"r"})"},
    {R"({"type":"cancel_autoplay","repo":"r"})", R"({"type":"cancel_autoplay"})"},

    {R"({"type":"set_favorite","repo":"r","on":true})", R"({"type":"set_favorite","repo":"r","on":true})"},
    {R"({"type":"set_favorite","repo":"r","on":0})", "invalid type: integer `0`, expected a boolean"},
    {R"(["set_favorite","r"])", "invalid length 1, expected struct variant Action::SetFavorite with 2 elements"},
    {R"(["set_favorite","r",true,false])", "invalid length 3, expected 2 elements in sequence"},
    {R"({"type":"set_watched","repo":"r","on":false})", R"({"type":"set_watched","repo":"r","on":false})"},
    {R"({"type":"set_watched","repo":"r"})", "missing field `on`"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed here. The table
// sits in an unnamed namespace, which makes this function the way for other test files to reach
// it. The array is constexpr at namespace scope: it needs no run-time initialisation and lives for
// the whole run, so the span stays valid however long a caller holds it and does not depend on the
// order in which test files are initialised. The rows hold views of string literals, which last
// equally long.
std::span<const MessageCase> list_and_queue_rows() { return list_and_queue_table; }

// This only supplies parameters; the test body is the single TEST_P for ActionMessages in
// message_case.cpp, and gtest joins the two when it registers tests, across translation units.
// ValuesIn copies the rows, which is cheap because a row is two string views. Each row becomes its
// own test, so one wrong text does not hide the others. The prefix ListAndQueue has to differ from
// that of every other instantiation of this fixture, and gtest requires the names from the
// generator to be unique within this one. The result must match exactly: `["set_spec",32]` passes
// only on the full "invalid length 1" sentence.
INSTANTIATE_TEST_SUITE_P(ListAndQueue, ActionMessages, ::testing::ValuesIn(list_and_queue_rows()), kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
