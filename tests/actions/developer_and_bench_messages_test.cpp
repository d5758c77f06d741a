// The developer mode actions, with the variants whose every field has a
// default, and the benchmark sharing actions.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

// Each row pairs a message with the JSON it is written back as, or with the error text. Optional
// fields left out come back as null, and unknown keys are dropped, such as `developer` in
// set_developer. In the array form the action's name comes first and the fields follow in order;
// the length in an error leaves the name out, so ["harness_run","r"] has length 1. Number rows sit
// on the edge of the type: 4294967295 is accepted as a u32 and 4294967296 is not.
constexpr MessageCase developer_and_bench_table[] = {
    {R"({"type":"dev_run","repo":"r"})", R"({"type":"dev_run","repo":"r"})"},
    {R"({"type":"dev_run"})", "missing field `repo`"},

    // harness_run: `minutes` an optional u32 that may be left off the end of the array.
    {R"({"type":"harness_run","repo":"r","scenario":"boot"})",
     R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":null})"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":null})",
     R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":null})"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":600})",
     R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":600})"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":4294967295})",
     R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":4294967295})"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":-1})", "invalid value: integer `-1`, expected u32"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":10.5})",
     "invalid type: floating point `10.5`, expected u32"},
    {R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":"10"})",
     R"(invalid type: string "10", expected u32)"},
    {R"({"type":"harness_run"})", "missing field `repo`"},
    {R"({"type":"harness_run","repo":"r"})", "missing field `scenario`"},
    {R"(["harness_run","r","boot"])", R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":null})"},
    {R"(["harness_run","r","boot",5])", R"({"type":"harness_run","repo":"r","scenario":"boot","minutes":5})"},
    {R"(["harness_run","r"])", "invalid length 1, expected struct variant Action::HarnessRun with 3 elements"},
    {R"(["harness_run","r","boot",5,6])", "invalid length 4, expected 3 elements in sequence"},

    {R"({"type":"harness_scenarios","repo":"r"})", R"({"type":"harness_scenarios","repo":"r"})"},
    {R"({"type":"harness_scenarios","repo":[]})", "invalid type: sequence, expected a string"},

    // harness_results, runtime_deps, set_agent_runner and set_developer: `type` alone is enough.
    {R"({"type":"harness_results"})", R"({"type":"harness_results","repo":null,"last":null})"},
    {R"({"type":"harness_results","repo":"r","last":5})", R"({"type":"harness_results","repo":"r","last":5})"},
    {R"({"type":"harness_results","repo":null,"last":null})", R"({"type":"harness_results","repo":null,"last":null})"},
    {R"({"type":"harness_results","last":-1})", "invalid value: integer `-1`, expected usize"},
    {R"({"type":"harness_results","last":2.5})", "invalid type: floating point `2.5`, expected usize"},
    {R"(["harness_results"])", R"({"type":"harness_results","repo":null,"last":null})"},
    {R"(["harness_results","r"])", R"({"type":"harness_results","repo":"r","last":null})"},
    {R"(["harness_results","r",5,1])", "invalid length 3, expected 2 elements in sequence"},

    {R"({"type":"harness_open","file":"verdicts/1.json"})", R"({"type":"harness_open","file":"verdicts/1.json"})"},
    {R"({"type":"harness_open"})", "missing field `file`"},
    {R"({"type":"set_harness","on":true})", R"({"type":"set_harness","on":true})"},
    {R"({"type":"set_harness","on":null})", "invalid type: unit value, expected a boolean"},
    {R"({"type":"set_harness"})", "missing field `on`"},

    {R"({"type":"runtime_deps"})", R"({"type":"runtime_deps","repo":null})"},
    {R"({"type":"runtime_deps","repo":null})", R"({"type":"runtime_deps","repo":null})"},
    {R"({"type":"runtime_deps","repo":"r"})", R"({"type":"runtime_deps","repo":"r"})"},
    {R"({"type":"runtime_deps","repo":5})", "invalid type: integer `5`, expected a string"},
    {R"(["runtime_deps"])", R"({"type":"runtime_deps","repo":null})"},
    {R"(["runtime_deps","r",1])", "invalid length 2, expected 1 element in sequence"},

    {R"({"type":"install_dev_tool","id":"cmake"})", R"({"type":"install_dev_tool","id":"cmake"})"},
    {R"({"type":"install_dev_tool"})", "missing field `id`"},
    {R"({"type":"open_dev_tool_page","id":"anything at all"})",
     R"({"type":"open_dev_tool_page","id":"anything at all"})"},
    {R"({"type":"install_agent_skill","id":"x"})", R"({"type":"install_agent_skill"})"},

    {R"({"type":"set_agent_runner"})", R"({"type":"set_agent_runner","on":null,"agent":null,"auto_approve":null})"},
    {R"({"type":"set_agent_runner","agent":"claude"})",
     R"({"type":"set_agent_runner","on":null,"agent":"claude","auto_approve":null})"},
    {R"({"type":"set_agent_runner","auto_approve":false})",
     R"({"type":"set_agent_runner","on":null,"agent":null,"auto_approve":false})"},
    {R"({"type":"set_agent_runner","on":"on"})", R"(invalid type: string "on", expected a boolean)"},
    {R"(["set_agent_runner",true])", R"({"type":"set_agent_runner","on":true,"agent":null,"auto_approve":null})"},

    {R"({"type":"agent_start","repo":"r","prompt":"It crashes at the menu."})",
     R"({"type":"agent_start","repo":"r","prompt":"It crashes at the menu."})"},
    {R"({"type":"agent_start","repo":"r"})", "missing field `prompt`"},
    {R"({"type":"agent_stop","repo":"r"})", R"({"type":"agent_stop"})"},
    {R"(["agent_stop",null])", "invalid length 1, expected 0 elements in sequence"},
    {R"({"type":"agent_approve","id":"7","approved":true})", R"({"type":"agent_approve","id":"7","approved":true})"},
    {R"({"type":"agent_approve","id":"7","approved":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {R"(["agent_approve","7",false])", R"({"type":"agent_approve","id":"7","approved":false})"},
    {R"(["agent_approve","7"])", "invalid length 1, expected struct variant Action::AgentApprove with 2 elements"},

    {R"({"type":"set_developer"})",
     R"({"type":"set_developer","developer_mode":null,"keep_log_history":null,"verbose_builds":null,"diagnostics_builds":null})"},
    {R"({"type":"set_developer","verbose_builds":true})",
     R"({"type":"set_developer","developer_mode":null,"keep_log_history":null,"verbose_builds":true,"diagnostics_builds":null})"},
    {R"({"type":"set_developer","developer_mode":null})",
     R"({"type":"set_developer","developer_mode":null,"keep_log_history":null,"verbose_builds":null,"diagnostics_builds":null})"},
    {R"({"type":"set_developer","developer":true})",
     R"({"type":"set_developer","developer_mode":null,"keep_log_history":null,"verbose_builds":null,"diagnostics_builds":null})"},
    {R"({"type":"set_developer","developer_mode":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
    {R"(["set_developer",null,false])",
     R"({"type":"set_developer","developer_mode":null,"keep_log_history":false,"verbose_builds":null,"diagnostics_builds":null})"},
    {R"(["set_developer",null,null,null,null,null])", "invalid length 5, expected 4 elements in sequence"},

    // at: a u64 of whole seconds, never a fraction.
    {R"({"type":"bench_share","repo":"r","at":1700000000,"log":false})",
     R"({"type":"bench_share","repo":"r","at":1700000000,"log":false})"},
    {R"({"type":"bench_share","repo":"r","at":18446744073709551615,"log":true})",
     R"({"type":"bench_share","repo":"r","at":18446744073709551615,"log":true})"},
    {R"({"type":"bench_share","repo":"r","at":-1,"log":false})", "invalid value: integer `-1`, expected u64"},
    {R"({"type":"bench_share","repo":"r","at":1.5,"log":false})", "invalid type: floating point `1.5`, expected u64"},
    {R"({"type":"bench_share","repo":"r","at":"1700000000","log":false})",
     R"(invalid type: string "1700000000", expected u64)"},
    {R"({"type":"bench_share","repo":"r","at":1,"log":null})", "invalid type: unit value, expected a boolean"},
    {R"({"type":"bench_share","repo":"r","at":1,"log":0})", "invalid type: integer `0`, expected a boolean"},
    {R"(["bench_share","r",1,"true"])", R"(invalid type: string "true", expected a boolean)"},
    {R"({"type":"bench_share"})", "missing field `repo`"},
    {R"({"type":"bench_share","repo":"r"})", "missing field `at`"},
    {R"({"type":"bench_share","repo":"r","at":1})", "missing field `log`"},
    {R"(["bench_save_log","r",1700000000])", R"({"type":"bench_save_log","repo":"r","at":1700000000})"},
    {R"(["bench_save_log","r",1700000000,true])", "invalid length 3, expected 2 elements in sequence"},
    {R"({"type":"bench_community","repo":"r","at":5,"log":true})", R"({"type":"bench_community","repo":"r"})"},
    {R"({"type":"set_never_ask_share","value":true})", R"({"type":"set_never_ask_share","value":true})"},
    {R"({"type":"set_never_ask_share"})", "missing field `value`"},
    {R"({"type":"set_never_ask_share","value":1})", "invalid type: integer `1`, expected a boolean"},
};

}  // namespace

// The span points into the constexpr table, which lives as long as the program, so callers may
// keep it. Its length comes from the array, so a new row needs no count to be changed. The table
// itself has internal linkage and can be reached from other sources only through this function.
std::span<const MessageCase> developer_and_bench_rows() { return developer_and_bench_table; }

// Every row becomes a test of its own, so one wrong message does not hide the others. The prefix
// keeps these tests apart from other tables run through the same suite. GoogleTest accepts only
// letters, digits and underscores in the names RowName returns, and they must be unique within
// this table.
INSTANTIATE_TEST_SUITE_P(DeveloperAndBench, ActionMessages, ::testing::ValuesIn(developer_and_bench_rows()),
                         kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
