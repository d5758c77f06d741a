// The controller keys: the key rules, the hook's decisions over held keys
// and the program cache (a fake system records what it would inject), and
// the program file scan over real files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/stop_programs.h"
#include "play/controller/key_hook.h"
#include "play/controller/key_rules.h"
#include "play/controller/program_scan.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::play::controller {
namespace {

// Windows virtual-key codes, on Linux as well. By default `a` is on Enter, `x` on X, `y` on Y and
// `up` on Up, while F1 is free, so a row that moves a control to another key expects the default's
// code to be injected.
constexpr std::uint16_t key_enter = 0x0D, key_f = 0x46, key_x = 0x58, key_y = 0x59, key_f1 = 0x70, key_up = 0x26;
const std::string game = R"(C:\Games\Quastel\quastel.exe)";
const std::string game_upper = R"(C:\Games\Quastel\QUASTEL.EXE)";
const std::string other = R"(C:\Windows\notepad.exe)";
// The game's file name with something after it. A test for the name anywhere in the path would
// take this program for the game, as it would the `-server` one below.
const std::string lookalike = R"(C:\Games\quastel.exe.bak)";
const std::string linux_game = "/home/player/games/quastel/target/release/quastel";
const std::string linux_lookalike = "/home/player/games/quastel/target/release/quastel-server";

// Stands in for everything the hook asks of the system, recording calls instead of acting on them.
// The functions it hands out capture `this`, so the fake must stay in place and outlive the hook;
// each test declares it first for that reason.
struct FakeSystem {
    std::optional<std::string> foreground = game;
    std::vector<KeyInjection> injected;
    // Checks still waiting for an answer, each with its program and the callback that delivers the
    // result. Filled only when `finish_scans_at_once` is off; a test then ends a check by calling
    // the stored callback.
    std::vector<std::pair<std::string, std::function<void(bool)>>> scans;
    std::vector<std::string> reports;
    int hook_starts = 0;
    bool finish_scans_at_once = true;
    bool own_bindings = false;

    KeyHookSystem system() {
        KeyHookSystem out;
        // The start always fails, which costs the tests nothing: they call `on_key` themselves, so
        // no real keyboard hook has to run. The error text comes back in the expected report.
        out.start_hook = [this](auto) -> std::expected<void, std::string> {
            ++hook_starts;
            return std::unexpected(std::string("not available on this system"));
        };
        // Read afresh at each call, so a test moves another program to the front just by assigning
        // `foreground` between two keys.
        out.foreground_program = [this] { return foreground; };
        out.inject = [this](const KeyInjection& key) { injected.push_back(key); };
        out.scan = [this](const std::string& program, std::function<void(bool)> done) {
            // Here the answer arrives before `scan` returns, so the hook has to cope with a
            // callback that runs inside its own call.
            if (finish_scans_at_once) {
                done(own_bindings);
            } else {
                scans.emplace_back(program, std::move(done));
            }
        };
        out.report = [this](std::string_view line) { reports.emplace_back(line); };
        return out;
    }
};

// One key event and what must come of it: `swallow` is the expected answer of `on_key`, `sent`
// what this event alone injects. `injected` is input, not outcome: it marks the event as one a
// program sent rather than a key typed.
struct Step {
    std::string foreground;
    std::uint16_t key;
    bool down;
    bool swallow;
    std::vector<KeyInjection> sent;
    bool injected = false;
};

struct HookCase {
    const char* name;
    KeyBindings bindings;
    std::vector<Step> steps;
};

// The middle field of `KeyInjection` is the release flag, hence false for a press and true for a
// lift.
KeyInjection press(std::uint16_t key, bool extended = false) { return {key, false, extended}; }
KeyInjection lift(std::uint16_t key, bool extended = false) { return {key, true, extended}; }

class ControllerKeyHookTable : public ::testing::TestWithParam<HookCase> {};

TEST_P(ControllerKeyHookTable, SwallowsAndInjectsAsTheBindingsSay) {
    const HookCase& c = GetParam();
    FakeSystem fake;
    const auto hook = ControllerKeyHook::make(fake.system());
    hook->install(true, c.bindings);
    // Each program's first key-down passes while its file is checked.
    for (const Step& step : c.steps) {
        // Every program a row uses gets its check over before the steps run, the empty name
        // included. Without this the first step of a mapped row would pass unswallowed. Key 0x7B
        // is in no row's bindings, so the tap leaves no mapped key held.
        fake.foreground = step.foreground;
        (void)hook->on_key({0x7B, true, false});
        (void)hook->on_key({0x7B, false, false});
    }
    fake.injected.clear();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        fake.foreground = step.foreground;
        // Cleared per step so that a stray injection is blamed on the step that made it, and a
        // repeat can be seen to send nothing.
        fake.injected.clear();
        EXPECT_EQ(hook->on_key({step.key, step.down, step.injected}), step.swallow) << "step " << i;
        EXPECT_EQ(fake.injected, step.sent) << "step " << i;
    }
}

// Steps in a row share one hook, so held keys carry over. With `a` on F, the first F down sends an
// Enter press, a repeat is swallowed silently, and F up sends the Enter release even if another
// program is in front by then, or Enter would stay down. The old default is swallowed with nothing
// sent. Injected keys must pass: with X and Y swapped, a sent Y mapped again would turn back into
// X.
INSTANTIATE_TEST_SUITE_P(
    Play, ControllerKeyHookTable,
    ::testing::Values(
        HookCase{"a_on_f_press_repeat_release_and_enter_blocked",
                 {{"a", key_f}},
                 {{game, key_f, true, true, {press(key_enter)}},
                  {game, key_f, true, true, {}},
                  {game, key_f, false, true, {lift(key_enter)}},
                  {game, key_enter, true, true, {}},
                  {game, key_enter, false, true, {}},
                  {game, key_x, true, false, {}},
                  {game, key_x, false, false, {}}}},
        HookCase{"swapped_controls",
                 {{"x", key_y}, {"y", key_x}},
                 {{game, key_x, true, true, {press(key_y)}},
                  {game, key_y, true, true, {press(key_x)}},
                  {game, key_x, false, true, {lift(key_y)}},
                  {game, key_y, false, true, {lift(key_x)}}}},
        HookCase{"no_bindings_pass_everything",
                 {},
                 {{game, key_enter, true, false, {}},
                  {game, key_f, true, false, {}},
                  {game, key_f, false, false, {}},
                  {game, key_enter, false, false, {}}}},
        HookCase{"bound_to_its_own_default",
                 {{"a", key_enter}},
                 {{game, key_enter, true, false, {}}, {game, key_enter, false, false, {}}}},
        HookCase{"extended_default_injected_as_extended",
                 {{"up", key_f1}},
                 {{game, key_f1, true, true, {press(key_up, true)}}, {game, key_f1, false, true, {lift(key_up, true)}}}},
        HookCase{"released_after_leaving_the_game",
                 {{"a", key_f}},
                 {{game, key_f, true, true, {press(key_enter)}},
                  {other, key_f, false, true, {lift(key_enter)}},
                  {other, key_f, true, false, {}},
                  {other, key_f, false, false, {}}}},
        HookCase{"upper_case_program_name_is_the_game",
                 {{"a", key_f}},
                 {{game_upper, key_f, true, true, {press(key_enter)}},
                  {game_upper, key_f, false, true, {lift(key_enter)}}}},
        HookCase{"other_programs_are_left_alone",
                 {{"a", key_f}},
                 {{other, key_f, true, false, {}},
                  {lookalike, key_f, true, false, {}},
                  {other, key_enter, true, false, {}},
                  {"", key_f, true, false, {}}}},
        HookCase{"the_runtime_build_of_this_system_is_the_game",
                 {{"a", key_f}},
                 {{linux_game, key_f, true, true, {press(key_enter)}},
                  {linux_game, key_f, false, true, {lift(key_enter)}},
                  {linux_lookalike, key_f, true, false, {}}}},
        HookCase{"injected_keys_pass",
                 {{"a", key_f}},
                 {{game, key_f, true, false, {}, true}, {game, key_enter, true, false, {}, true}}}),
    kv_test::RowName{});

TEST(ControllerKeyHook, KeyDownWhileScanningPassesThenMaps) {
    FakeSystem fake;
    // Set before the first key, since the fake looks at it when a scan is asked for.
    fake.finish_scans_at_once = false;
    const auto hook = ControllerKeyHook::make(fake.system());
    hook->install(true, {{"a", key_f}});
    EXPECT_FALSE(hook->on_key({key_f, true, false}));
    EXPECT_FALSE(hook->on_key({key_f, false, false}));
    EXPECT_FALSE(hook->on_key({key_f, true, false})) << "still being checked";
    ASSERT_EQ(fake.scans.size(), 1U) << "one scan per program";
    EXPECT_EQ(fake.scans[0].first, game);
    // Delivers "no bindings of its own". The F press before it was passed and never released, yet
    // the next F down is mapped: a passed press does not bind later ones to pass.
    fake.scans[0].second(false);
    EXPECT_TRUE(hook->on_key({key_f, true, false}));
    EXPECT_EQ(fake.injected, std::vector<KeyInjection>{press(key_enter)});
}

TEST(ControllerKeyHook, AProgramWithItsOwnBindingsIsNeverMapped) {
    testing::TempDir dir;
    const auto program = dir.path() / "quastel.exe";
    // The text starts at byte 5000, so with pieces of 4096 it lies in the second one and a scan
    // that stopped after the first would miss it. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the scan.
    std::ofstream(program, std::ios::binary) << std::string(5000, 'm') << "QUASTEL_MNK_BINDINGS" << std::string(10, 'm');
    FakeSystem fake;
    fake.foreground = program.native();
    KeyHookSystem system = fake.system();
    // Replaces the fake's answer with the real file scan; this has to happen before `make` takes
    // the system over.
    system.scan = [](const std::string& path, std::function<void(bool)> done) {
        done(scan_game_for_own_bindings(path, 4096));
    };
    const auto hook = ControllerKeyHook::make(std::move(system));
    hook->install(true, {{"a", key_f}});
    // The first round would pass anyway because the check is not over. The later rounds show that
    // its result keeps the mapping off.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(hook->on_key({key_f, true, false}));
        EXPECT_FALSE(hook->on_key({key_f, false, false}));
    }
    EXPECT_TRUE(fake.injected.empty());
}

TEST(ControllerKeyHook, SwitchedOffPassesPressesButStillReleasesHeldKeys) {
    FakeSystem fake;
    const auto hook = ControllerKeyHook::make(fake.system());
    hook->install(true, {{"a", key_f}});
    (void)hook->on_key({0x7B, true, false});  // the program check
    EXPECT_TRUE(hook->on_key({key_f, true, false}));
    hook->install(false, {{"a", key_f}});
    // The press was swallowed and Enter sent in its place, so the release must still be swallowed
    // and Enter lifted, though the hook is now off. Otherwise the game would see Enter held for
    // good.
    EXPECT_TRUE(hook->on_key({key_f, false, false}));
    EXPECT_FALSE(hook->on_key({key_f, true, false}));
    EXPECT_EQ(fake.injected, (std::vector<KeyInjection>{press(key_enter), lift(key_enter)}));
}

TEST(ControllerKeyHook, StartsTheHookOnceAndOnlyWhenOnReportingItsFailureOnce) {
    FakeSystem fake;
    const auto hook = ControllerKeyHook::make(fake.system());
    hook->install(false, {{"a", key_f1}});
    EXPECT_EQ(fake.hook_starts, 0);
    // Bindings are kept even while the hook is off.
    EXPECT_EQ(hook->bindings(), (KeyBindings{{"a", key_f1}}));
    hook->install(true, {});
    hook->install(true, {{"b", key_f1}});
    hook->install(false, {});
    hook->install(true, {});
    // Three of the last four installs switch it on, yet there is one attempt and one report: a
    // failed start is not tried again.
    EXPECT_EQ(fake.hook_starts, 1);
    EXPECT_EQ(fake.reports, std::vector<std::string>{
                                "controller keys: the keyboard hook could not start: not available on this system"});
    // Tells the setting, not whether the keyboard hook really started.
    EXPECT_TRUE(hook->is_on());
}

// What the hook takes beforehand where the system asks (X11) must be just
// what its decisions would swallow: a key missing is never remapped, a key
// too many is taken from the game for nothing.
TEST(ControllerKeyHook, TheKeysTakenAreExactlyThoseAPressIsSwallowedFor) {
    const std::vector<KeyBindings> tables{
        {},
        {{"a", key_f}},
        {{"a", 0x20}},
        {{"x", key_y}, {"y", key_x}},
        {{"a", key_enter}},
        {{"up", key_f1}, {"down", key_up}, {"left_stick_up", 0x26}},
        {{"menu", key_f1}, {"view", key_f1}},
    };
    for (const KeyBindings& bindings : tables) {
        FakeSystem fake;
        // A fresh hook per table, so no held key or finished check leaks from one table to the
        // next.
        const auto hook = ControllerKeyHook::make(fake.system());
        hook->install(true, bindings);
        (void)hook->on_key({0x7B, true, false});  // the program check
        (void)hook->on_key({0x7B, false, false});
        std::vector<std::uint16_t> swallowed;
        // Codes are tried in rising order and each once, so `swallowed_keys` must return them
        // sorted and without repeats, even where two controls share a key. For `a` on F that is
        // 0x0D, then 0x46.
        for (std::uint16_t key = 1; key < 0xFF; ++key) {
            if (hook->on_key({key, true, false})) swallowed.push_back(key);
            (void)hook->on_key({key, false, false});
        }
        EXPECT_EQ(swallowed_keys(bindings), swallowed) << ::testing::PrintToString(bindings);
    }
}

TEST(ControllerKeyHook, TellsTheSystemWhatToTakeForTheRunningGame) {
    FakeSystem fake;
    std::vector<platform::KeyboardHookScope> scopes;
    KeyHookSystem system = fake.system();
    system.set_scope = [&scopes](platform::KeyboardHookScope scope) { scopes.push_back(std::move(scope)); };
    const auto hook = ControllerKeyHook::make(std::move(system));
    // Two holds on the test's own process, which is sure to be alive. They share a pid, so the
    // hook can tell the two games apart only by the object it was given.
    auto first = platform::HeldProcess::hold(::getpid());
    auto second = platform::HeldProcess::hold(::getpid());
    ASSERT_TRUE(first && second);
    const auto game_process = std::make_shared<const platform::HeldProcess>(std::move(*first));
    const auto later_game = std::make_shared<const platform::HeldProcess>(std::move(*second));

    hook->install(true, {{"a", key_f}});
    ASSERT_EQ(scopes.size(), 1U);
    EXPECT_EQ(scopes.back().keys, (std::vector<std::uint16_t>{key_enter, key_f}));
    EXPECT_FALSE(scopes.back().game) << "no game runs yet";

    hook->game_started(game_process, linux_game);
    ASSERT_EQ(scopes.size(), 2U);
    EXPECT_EQ(scopes.back().game, game_process);
    EXPECT_EQ(scopes.back().game_program, linux_game);
    EXPECT_EQ(scopes.back().keys, (std::vector<std::uint16_t>{key_enter, key_f}));

    // Switching off empties the keys but keeps the game in the scope.
    hook->install(false, {{"a", key_f}});
    EXPECT_TRUE(scopes.back().keys.empty()) << "switched off: nothing is taken";
    EXPECT_EQ(scopes.back().game, game_process);

    hook->game_started(later_game, linux_game);
    // The end of the first game arrives after the second has started. It must be ignored, or the
    // running game would lose its keys.
    hook->game_ended(game_process);
    EXPECT_EQ(scopes.back().game, later_game) << "an earlier game's end leaves the running one";
    hook->game_ended(later_game);
    EXPECT_FALSE(scopes.back().game);
    EXPECT_TRUE(scopes.back().game_program.empty());
}

TEST(ControllerKeyRules, RefusesReservedAndTakenKeys) {
    const std::string reserved = "That key cannot be used for a controller control.";
    for (const std::uint16_t key :
         std::initializer_list<std::uint16_t>{0x00, 0xFF, 0x03, 0x10, 0x11, 0x12, 0x14, 0x2C, 0x5B, 0x5C, 0x5D, 0x90,
                                              0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})
        EXPECT_EQ(check_controller_key({}, "a", key), std::unexpected(reserved)) << key;
    // Defaults count as taken even with no bindings stored: 0x51 is the left shoulder's. The next
    // check shows that a control never clashes with itself.
    EXPECT_EQ(check_controller_key({}, "b", 0x51), std::unexpected(std::string("Left shoulder already uses that key.")));
    EXPECT_TRUE(check_controller_key({}, "left_shoulder", 0x51));
    EXPECT_EQ(check_controller_key({}, "a", key_x), std::unexpected(std::string("X already uses that key.")));
    // Moving `x` to F1 frees its default, so `a` may have it.
    EXPECT_TRUE(check_controller_key({{"x", key_f1}}, "a", key_x));
    EXPECT_TRUE(check_controller_key({}, "a", key_f1));
    EXPECT_EQ(check_controller_key({{"menu", key_f1}, {"view", key_f1}}, "a", key_f1),
              std::unexpected(std::string("Menu already uses that key.")))
        << "the first in table order";
    // Control names are matched by exact case.
    EXPECT_FALSE(controller_control("A"));
    EXPECT_EQ(controller_control("right_trigger")->default_key, 0x43);
}

TEST(ProgramScan, FindsTheTextAcrossPieceBoundaries) {
    testing::TempDir dir;
    const std::string text(own_bindings_text);
    struct Row {
        const char* name;
        std::size_t before;  // bytes in front of the text
        bool present;
    };
    // Offsets are chosen for pieces of 64 and a text of 20 characters. From 54 it splits ten and
    // ten; from 45 only its last character falls into the next piece; from 300 it ends at 320,
    // both the file's end and a piece's end. The absent row writes the text without its last
    // letter, so a near match must not count.
    for (const Row row :
         {Row{"start", 0, true}, Row{"straddling", 54, true}, Row{"one_byte_over", 45, true},
          Row{"at_a_piece_start", 64, true}, Row{"ends_the_file", 300, true}, Row{"absent", 100, false}}) {
        const auto file = dir.path() / row.name;
        std::string bytes = std::string(row.before, 'q') + (row.present ? text : std::string("QUASTEL_MNK_BINDING"));
        std::ofstream(file, std::ios::binary) << bytes;
        // Pieces of 1 and 19 are shorter than the text, so no single piece can hold it and the
        // scan must carry bytes over from several. The largest takes the whole file at once.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{19}, std::size_t{64}, std::size_t{1} << 20U})
            EXPECT_EQ(scan_game_for_own_bindings(file, piece), row.present) << row.name << " piece " << piece;
    }
    // A file that cannot be opened counts as having no bindings of its own.
    EXPECT_FALSE(scan_game_for_own_bindings(dir.path() / "missing"));
}

}  // namespace
}  // namespace kelvoranth::play::controller
