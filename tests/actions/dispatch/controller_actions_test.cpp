// The controller actions through `act` on a real launcher state: the key
// rules with their sentences, what reaches the installed hook, and the pad
// bridge switch emptying the folder list.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actions/dispatch/dispatch_bench.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "support/row_name.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;
using Bindings = std::map<std::string, std::uint16_t, std::less<>>;

// What the recording hook received, one entry for each call in call order: the switch, then the
// whole binding map.
struct Installs {
    std::vector<std::pair<bool, Bindings>> bindings;
};

// The lambda holds its own copy of the shared pointer, so the test and the hook keep using one
// list after the hooks are moved into the bench. Only `install_bindings` is filled in.
state::ControllerHooks recording(const std::shared_ptr<Installs>& installs) {
    state::ControllerHooks hooks;
    hooks.install_bindings = [installs](bool on, const Bindings& bindings) {
        installs->bindings.emplace_back(on, bindings);
    };
    return hooks;
}

// One page message and the exact text `act` must give back: "null" when it is accepted, "ERROR: "
// and a sentence when it is refused.
struct Exchange {
    std::string message;
    std::string answer;
};

// The exchanges run in order on a single bench, so a later message meets the bindings an earlier
// one left. `keys_on` is the saved switch at start-up.
struct ActionCase {
    const char* name;
    bool keys_on;
    std::vector<Exchange> exchanges;
    Bindings bindings;                                // the settings' bindings afterwards
    std::vector<std::pair<bool, Bindings>> installs;  // what the hook got, after the start-up install
};

// The key is written in decimal because JSON has no hexadecimal numbers: `key_message("a", 0x58)`
// ends in `"key":88}`.
std::string key_message(std::string_view control, int key) {
    return R"({"type":"set_controller_key","control":")" + std::string(control) + R"(","key":)" + std::to_string(key) +
           "}";
}
// The same message with the `key` field left out, which asks for the control's default instead of
// a new binding.
std::string default_message(std::string_view control) {
    return R"({"type":"set_controller_key","control":")" + std::string(control) + R"("})";
}

class ControllerActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ControllerActions, AnswerAndInstallAsTheRulesSay) {
    const ActionCase& c = GetParam();
    auto installs = std::make_shared<Installs>();
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    // Has to be set before the bench exists: its constructor loads the settings, and that load
    // makes the first install.
    saved.controller_keys_on = c.keys_on;
    ActBench bench(std::move(saved), recording(installs));
    // An assertion that stops the test, because the next line reads element 0 and the last one
    // starts at `begin() + 1`; both need at least one entry.
    ASSERT_EQ(installs->bindings.size(), 1U) << "start-up installs the saved switch and bindings";
    EXPECT_EQ(installs->bindings[0], std::make_pair(c.keys_on, Bindings{}));
    for (const Exchange& exchange : c.exchanges)
        EXPECT_EQ(bench.act(exchange.message), exchange.answer) << exchange.message;
    bench.with_state([&](state::LauncherState& state) {
        // The map holds only what was bound by message. A control on its default has no entry, so
        // a case that ends on defaults expects an empty map.
        EXPECT_EQ(state.settings.controller_key_bindings, c.bindings);
        return 0;
    });
    // Skips the start-up install and compares the rest as a whole, so a refused message that still
    // reached the hook fails the case as surely as a missing install does.
    EXPECT_EQ(std::vector(installs->bindings.begin() + 1, installs->bindings.end()), c.installs);
}

const std::string taken_x = "ERROR: X already uses that key.";
const std::string reserved = "ERROR: That key cannot be used for a controller control.";

// The hook gets the complete map each time, not the change. In `freed_default_can_be_taken`, X
// moves to 0x70, which frees 0x58 for A, so the second install carries both entries. Taking 0x58
// while X still has it is refused and installs nothing. Removing a binding that was not there
// still installs once, with an empty map.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, ControllerActions,
    ::testing::Values(
        ActionCase{
            "key_another_control_uses_is_refused_and_changes_nothing", true, {{key_message("a", 0x58), taken_x}}, {}, {}},
        ActionCase{"freed_default_can_be_taken",
                   true,
                   {{key_message("x", 0x70), "null"}, {key_message("a", 0x58), "null"}},
                   {{"a", 0x58}, {"x", 0x70}},
                   {{true, {{"x", 0x70}}}, {true, {{"a", 0x58}, {"x", 0x70}}}}},
        ActionCase{
            "own_current_key_is_stored", true, {{key_message("a", 0x0D), "null"}}, {{"a", 0x0D}}, {{true, {{"a", 0x0D}}}}},
        ActionCase{"no_key_without_a_binding_changes_nothing", true, {{default_message("b"), "null"}}, {}, {{true, {}}}},
        ActionCase{"no_key_returns_the_control_to_its_default",
                   true,
                   {{key_message("b", 0x70), "null"}, {default_message("b"), "null"}},
                   {},
                   {{true, {{"b", 0x70}}}, {true, {}}}},
        ActionCase{"reserved_key_is_refused_free_key_accepted",
                   true,
                   {{key_message("a", 0xA0), reserved},
                    {key_message("a", 0), reserved},
                    {key_message("a", 255), reserved},
                    {key_message("a", 0x70), "null"}},
                   {{"a", 0x70}},
                   {{true, {{"a", 0x70}}}}},
        ActionCase{"left_shoulder_key_for_b_is_refused_for_itself_accepted",
                   true,
                   {{key_message("b", 0x51), "ERROR: Left shoulder already uses that key."},
                    {key_message("left_shoulder", 0x51), "null"}},
                   {{"left_shoulder", 0x51}},
                   {{true, {{"left_shoulder", 0x51}}}}},
        ActionCase{"upper_case_id_is_no_control",
                   true,
                   {{key_message("A", 0x70), "ERROR: There is no controller control A."},
                    {default_message("nope"), "ERROR: There is no controller control nope."}},
                   {},
                   {}},
        ActionCase{"binding_while_off_installs_without_turning_on",
                   false,
                   {{key_message("a", 0x70), "null"}},
                   {{"a", 0x70}},
                   {{false, {{"a", 0x70}}}}},
        ActionCase{"switch_installs_the_stored_bindings",
                   false,
                   {{key_message("a", 0x70), "null"},
                    {R"({"type":"set_controller_keys","on":true})", "null"},
                    {R"({"type":"set_controller_keys","on":false})", "null"}},
                   {{"a", 0x70}},
                   {{false, {{"a", 0x70}}}, {true, {{"a", 0x70}}}, {false, {{"a", 0x70}}}}}),
    kv_test::RowName{});

// Reads the switch from the live settings; what the hook receives for the same message is covered
// by the table above.
TEST(ControllerActionsSwitch, ControllerKeysSwitchIsSaved) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"set_controller_keys","on":true})"), "null");
    bench.with_state([](state::LauncherState& state) {
        EXPECT_TRUE(state.settings.controller_keys_on);
        return 0;
    });
}

// Two folders hold the bridge file and are remembered in the list. Switching on must leave files
// and list alone; switching off must remove both files and the list itself.
TEST(ControllerActionsSwitch, PadBridgeOffEmptiesTheListAndOnTouchesNothing) {
    auto installs = std::make_shared<Installs>();
    ActBench bench(state::testing_support::StateBench::default_saved(), recording(installs));
    const std::filesystem::path data =
        bench.with_state([](state::LauncherState& state) { return state.workspace->data_dir(); });
    // One folder outside the launcher's target folder and one inside it, so the clean-up is tried
    // on both kinds.
    const std::filesystem::path game = bench.bench().root() / "games" / "one";
    const std::filesystem::path own = data / "target" / "two";
    // Made up front so that the first remembered folder finds a place for the list file, whichever
    // of the two comes first.
    std::filesystem::create_directories(data);
    for (const auto& folder : {game, own}) {
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the folder is remembered.
        std::ofstream(folder / pad_bridge::pad_bridge_file, std::ios::binary) << "MZ KELVORANTH-PAD-BRIDGE/1";
        pad_bridge::remember_pad_bridge_folder(data, folder);
    }
    // The switch as the job services hold it. It is a separate value from `settings.ps_pads_on`,
    // which is checked at the end, and the two must change together.
    const auto pads_switch = [&] {
        return bench.with_state([](state::LauncherState& state) { return state.job_services->ps_pads->load(); });
    };
    EXPECT_FALSE(pads_switch()) << "start-up";
    EXPECT_EQ(bench.act(R"({"type":"set_ps_pads","on":true})"), "null");
    EXPECT_TRUE(pads_switch());
    EXPECT_TRUE(std::filesystem::exists(game / pad_bridge::pad_bridge_file));
    EXPECT_EQ(pad_bridge::read_pad_bridge_folders(data).size(), 2U);

    EXPECT_EQ(bench.act(R"({"type":"set_ps_pads","on":false})"), "null");
    EXPECT_FALSE(std::filesystem::exists(game / pad_bridge::pad_bridge_file));
    EXPECT_FALSE(std::filesystem::exists(own / pad_bridge::pad_bridge_file));
    EXPECT_FALSE(std::filesystem::exists(data / pad_bridge::pad_bridge_list_file));
    EXPECT_FALSE(pads_switch());
    bench.with_state([](state::LauncherState& state) {
        EXPECT_FALSE(state.settings.ps_pads_on);
        return 0;
    });
}

}  // namespace
}  // namespace kelvoranth::actions
