// The bridge's rules without Windows: input reports read as XInput pads,
// the rumble reports, the reader's steps, which pad serves which slot, and
// what each export answers over a table of system functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/export_rules.h"
#include "bridge/reports.h"
#include "bridge/virtual_pad.h"
#include "support/row_name.h"

namespace kelvoranth::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pad = BasicVirtualPad<std::mutex>;

// The first flag is true for the ds4 pads and the second for a wired connection. Together with the
// report id they decide which layout a report is read by.
constexpr PadKind ds4_wire{true, true}, ds4_bt{true, false}, ds_wire{false, true}, ds_bt{false, false};

// A report of `size` zero bytes with the id first and `set` bytes placed.
Bytes report(std::uint8_t id, std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    // The size must be at least 1 and the offsets in `set` below it, since neither is checked.
    // Zero bytes are not a pad at rest: a zero stick byte is full left or full up, and hat 0 is
    // up.
    Bytes bytes(size, 0);
    bytes[0] = id;
    for (const auto& [at, value] : set) bytes[at] = value;
    return bytes;
}

// `sticks`, `buttons` and `triggers` are the offsets of the first byte of each group: four stick
// bytes, three button bytes and two trigger bytes. `minimum` is the shortest length that is
// accepted.
struct LayoutCase {
    const char* name;
    PadKind kind;
    std::uint8_t id;
    std::size_t sticks, buttons, triggers, minimum;
};

class ReportLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReportLayouts, ReadEachFieldFromItsOffsetAndRefuseShortReports) {
    const LayoutCase c = GetParam();
    // LX full right, LY full up, RX centre, RY full down; hat 2 (right) with
    // cross; L1 and options; the PS button; triggers 7 and 250.
    Bytes bytes = report(c.id, c.minimum,
                         {{c.sticks, 255},
                          {c.sticks + 1, 0},
                          {c.sticks + 2, 128},
                          {c.sticks + 3, 255},
                          {c.buttons, 0x22},
                          {c.buttons + 1, 0x21},
                          {c.buttons + 2, 0x01},
                          {c.triggers, 7},
                          {c.triggers + 1, 250}});
    // The button bytes split into bits: 0x22 is hat 2 in the low half and cross, 0x20, in the high
    // half; 0x21 is L1 and options. Cross becomes A, options becomes start and PS becomes guide.
    const auto pad = parse_input_report(bytes, c.kind);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->left_x, 32767);
    EXPECT_EQ(pad->left_y, 32767);
    EXPECT_EQ(pad->right_x, 128);
    EXPECT_EQ(pad->right_y, -32768);
    EXPECT_EQ(pad->buttons, button_right | button_a | button_left_shoulder | button_start | button_guide);
    EXPECT_EQ(pad->left_trigger, 7);
    EXPECT_EQ(pad->right_trigger, 250);
    // Without its last byte the report no longer covers the final field, so it must be refused
    // rather than read past its end.
    bytes.pop_back();
    EXPECT_FALSE(parse_input_report(bytes, c.kind)) << "one byte short";
}

// Each minimum is one past the last byte read. In the simple layout the triggers end at byte 9,
// giving 10; on the wired DualSense the buttons follow the triggers and end at byte 10, giving 11.
INSTANTIATE_TEST_SUITE_P(Bridge, ReportLayouts,
                         ::testing::Values(LayoutCase{"ds4_wire_simple", ds4_wire, 0x01, 1, 5, 8, 10},
                                           LayoutCase{"ds4_bluetooth_simple", ds4_bt, 0x01, 1, 5, 8, 10},
                                           LayoutCase{"dualsense_bluetooth_simple", ds_bt, 0x01, 1, 5, 8, 10},
                                           LayoutCase{"dualsense_wire", ds_wire, 0x01, 1, 8, 5, 11},
                                           LayoutCase{"ds4_bluetooth_full", ds4_bt, 0x11, 3, 7, 10, 12},
                                           LayoutCase{"dualsense_bluetooth_full", ds_bt, 0x31, 2, 9, 6, 12}),
                         kv_test::RowName{});

TEST(BridgeCore, RejectsReportIdsThePadAndBusDoNotSend) {
    // These reports are 64 bytes long, so it is the id that gets them refused and not their
    // length. Id 0x11 belongs to the ds4 on Bluetooth and 0x31 to the DualSense on Bluetooth.
    EXPECT_FALSE(parse_input_report(report(0x11, 64, {}), ds4_wire));
    EXPECT_FALSE(parse_input_report(report(0x11, 64, {}), ds_bt));
    EXPECT_FALSE(parse_input_report(report(0x31, 64, {}), ds4_bt));
    EXPECT_FALSE(parse_input_report(report(0x31, 64, {}), ds_wire));
    EXPECT_FALSE(parse_input_report(report(0x05, 64, {}), ds4_wire));
    // An empty report has not even an id, so the length must be tested before byte 0 is read.
    EXPECT_FALSE(parse_input_report(Bytes{}, ds4_wire));
}

TEST(BridgeCore, StickBytesMapWithTheVerticalAxesInverted) {
    EXPECT_EQ(stick_x(0), -32768);
    // The values fit byte * 257 - 32768, which reaches both ends of the 16-bit range: 255 * 257 is
    // 65535, giving 32767. The centre byte 128 gives 128, not 0.
    EXPECT_EQ(stick_x(128), 128);
    EXPECT_EQ(stick_x(255), 32767);
    EXPECT_EQ(stick_y(0), 32767);
    // The vertical value is the bitwise complement of the horizontal one, so 128 becomes -129.
    // Plain negation would not do, as -(-32768) does not fit in 16 bits.
    EXPECT_EQ(stick_y(128), -129);
    EXPECT_EQ(stick_y(255), -32768);
}

TEST(BridgeCore, HatValuesAndButtonBits) {
    // The hat runs clockwise from up, and a diagonal sets two bits: 1 is up with right, 0x0001 |
    // 0x0008 = 0x0009. Values from 8 on mean that no direction is pressed.
    const std::vector<std::pair<std::uint8_t, std::uint16_t>> hats{{0, 0x0001}, {1, 0x0009}, {2, 0x0008}, {3, 0x000A},
                                                                   {4, 0x0002}, {5, 0x0006}, {6, 0x0004}, {7, 0x0005},
                                                                   {8, 0},      {15, 0}};
    for (const auto& [hat, bits] : hats) {
        const auto pad = parse_input_report(report(0x01, 10, {{5, hat}}), ds4_wire);
        ASSERT_TRUE(pad);
        EXPECT_EQ(pad->buttons, bits) << "hat " << int(hat);
    }
    // Each row is an offset, the byte placed there and the expected buttons. Two sources give
    // back: 0x10 in byte 6 and 0x02 in byte 7. Bits 0x0C of byte 6 give no button, since the
    // triggers are read from their own bytes, and the upper six bits of byte 7 are ignored.
    const std::vector<std::tuple<std::size_t, std::uint8_t, std::uint16_t>> bits{{5, 0x18, button_x},
                                                                                 {5, 0x28, button_a},
                                                                                 {5, 0x48, button_b},
                                                                                 {5, 0x88, button_y},
                                                                                 {6, 0x01, button_left_shoulder},
                                                                                 {6, 0x02, button_right_shoulder},
                                                                                 {6, 0x0C, 0},
                                                                                 {6, 0x10, button_back},
                                                                                 {6, 0x20, button_start},
                                                                                 {6, 0x40, button_left_thumb},
                                                                                 {6, 0x80, button_right_thumb},
                                                                                 {7, 0x01, button_guide},
                                                                                 {7, 0x02, button_back},
                                                                                 {7, 0xFC, 0}};
    for (const auto& [offset, value, expected] : bits) {
        // Hat 8 (none) unless the row sets b0 itself, which keeps its low bits at 8.
        Bytes bytes = report(0x01, 10, {{5, 8}});
        // For offset 5 this replaces the hat placed above, so those rows carry the 8 themselves:
        // 0x18 is no direction plus the bit for X.
        bytes[offset] = value;
        const auto pad = parse_input_report(bytes, ds4_wire);
        ASSERT_TRUE(pad);
        EXPECT_EQ(pad->buttons, expected) << "byte " << offset << " value " << int(value);
    }
}

TEST(BridgeCore, Crc32IsTheStandardOne) {
    const std::string check = "123456789";
    // 0xCBF43926 is the published check value of CRC-32 for these nine ASCII digits, so a wrong
    // polynomial, start value or final inversion would show here.
    EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926U);
}

// `bytes` lists only the offsets that are not zero; the test fills the rest of `size` with zeros.
struct RumbleCase {
    const char* name;
    PadKind kind;
    std::uint8_t sequence;
    std::size_t size;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
};

class RumbleReports : public ::testing::TestWithParam<RumbleCase> {};

TEST_P(RumbleReports, MatchTheGoldenBytes) {
    const RumbleCase& c = GetParam();
    // The left motor comes first, 0x80, and the right second, 0x40. In the reports the order is
    // reversed: the wired ds4 has 0x40 at byte 4 and 0x80 at byte 5.
    const OutputReport out = rumble_report(c.kind, 0x80, 0x40, c.sequence);
    Bytes expected(c.size, 0);
    for (const auto& [at, value] : c.bytes) expected[at] = value;
    // The whole report is compared, so a wrong length or a stray byte in a place that should be
    // zero fails as well.
    EXPECT_EQ(Bytes(out.view().begin(), out.view().end()), expected);
}

// Only the DualSense on Bluetooth shows the sequence, in the high half of byte 1: 5 gives 0x50.
// The Bluetooth reports fill their last four bytes, 74 to 77, with a checksum over what comes
// before, so changing any earlier byte changes these too.
INSTANTIATE_TEST_SUITE_P(
    Bridge, RumbleReports,
    ::testing::Values(
        RumbleCase{"ds4_wire", ds4_wire, 3, 32, {{0, 0x05}, {1, 0x01}, {4, 0x40}, {5, 0x80}}},
        RumbleCase{"dualsense_wire", ds_wire, 3, 48, {{0, 0x02}, {1, 0x03}, {3, 0x40}, {4, 0x80}, {39, 0x04}}},
        RumbleCase{
            "ds4_bluetooth",
            ds4_bt,
            3,
            78,
            {{0, 0x11}, {1, 0xC0}, {3, 0x01}, {6, 0x40}, {7, 0x80}, {74, 0x34}, {75, 0xD9}, {76, 0x31}, {77, 0x0A}}},
        RumbleCase{"dualsense_bluetooth",
                   ds_bt,
                   5,
                   78,
                   {{0, 0x31},
                    {1, 0x50},
                    {2, 0x10},
                    {3, 0x03},
                    {5, 0x40},
                    {6, 0x80},
                    {41, 0x04},
                    {74, 0x48},
                    {75, 0x10},
                    {76, 0x0D},
                    {77, 0xA8}}}),
    kv_test::RowName{});

TEST(BridgeCore, ReaderSendsRumbleOnlyOnChangeWithARunningSequence) {
    Pad pad;
    ReaderProgress progress;
    EXPECT_FALSE(rumble_due(pad, progress, true, ds_bt)) << "nothing wanted, nothing sent yet";
    // Twelve bytes is the shortest full Bluetooth report of this pad, so it is accepted.
    on_report(pad, progress, report(0x31, 12, {}), ds_bt);
    // One number holds both motors, left in the high byte and right in the low: 0x80 and 0x40.
    pad.rumble = 0x8040;
    std::vector<int> sequences;
    // Seventeen rounds are one more than the sixteen values that four bits can hold, so the last
    // shows the sequence going from 15 back to 0. A failed write uses up its number too.
    for (int i = 0; i < 17; ++i) {
        auto due = rumble_due(pad, progress, true, ds_bt);
        ASSERT_TRUE(due);
        sequences.push_back(due->report.bytes[1] >> 4);
        // The write fails, so the same report is due again after the next read.
        rumble_written(progress, due->wanted, false);
    }
    EXPECT_EQ(sequences, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    auto due = rumble_due(pad, progress, true, ds_bt);
    ASSERT_TRUE(due);
    // Only a successful write records the wanted value as sent, which is what stops the report
    // from being due again.
    rumble_written(progress, due->wanted, true);
    EXPECT_FALSE(rumble_due(pad, progress, true, ds_bt)) << "the same rumble twice gives one report";
    // Disabling makes the wanted value 0 whatever the pad holds. That differs from the 0x8040 last
    // written, so one more report is due to stop the motors.
    due = rumble_due(pad, progress, false, ds_bt);
    ASSERT_TRUE(due) << "disabled: the motors are stopped";
    EXPECT_EQ(due->wanted, 0U);
    EXPECT_EQ(due->report.bytes[5], 0);
    EXPECT_EQ(due->report.bytes[6], 0);
}

TEST(BridgeCore, SilenceOfTwoSecondsClearsConnectedAndARejectedReportKeepsTheCount) {
    Pad pad;
    ReaderProgress progress;
    EXPECT_FALSE(pad.connected);
    on_report(pad, progress, report(0x01, 10, {{5, 8}}), ds4_wire);
    EXPECT_TRUE(pad.connected);
    // The zero stick bytes read as full left and full up, so the first report already differs from
    // a fresh pad and raises the count to 2.
    EXPECT_EQ(pad.packet, 2U);
    on_report(pad, progress, report(0x01, 10, {{5, 8}}), ds4_wire);
    EXPECT_EQ(pad.packet, 2U) << "an unchanged pad is no new packet";
    // Byte 8 is the left trigger in this layout; changing it alone is enough for a new packet
    // number.
    on_report(pad, progress, report(0x01, 10, {{5, 8}, {8, 9}}), ds4_wire);
    EXPECT_EQ(pad.packet, 3U);
    // Twenty empty reads make up the silence. Nineteen leave the pad connected, the rejected
    // report neither resets nor adds to them, and the next empty read is the twentieth.
    for (int i = 0; i < 19; ++i) on_empty_read(pad, progress);
    on_report(pad, progress, report(0x11, 64, {}), ds4_wire);  // rejected: the count goes on
    EXPECT_TRUE(pad.connected);
    on_empty_read(pad, progress);
    EXPECT_FALSE(pad.connected);
    on_report(pad, progress, report(0x01, 10, {{5, 8}, {8, 9}}), ds4_wire);
    EXPECT_TRUE(pad.connected);
    // The pad came back with the same controls as before the silence, so reconnecting alone gives
    // no new packet number.
    EXPECT_EQ(pad.packet, 3U);
}

// Pads in start order; `connected` per pad.
std::vector<std::shared_ptr<Pad>> pads(const std::vector<bool>& connected) {
    std::vector<std::shared_ptr<Pad>> out;
    for (const bool is_connected : connected) {
        out.push_back(std::make_shared<Pad>());
        // The flag is set directly, without a report, so the pad's controls and packet number stay
        // as they were made.
        out.back()->connected = is_connected;
    }
    return out;
}

TEST(BridgeCore, FreeSlotsGoToConnectedPadsInStartOrder) {
    struct Row {
        // Bit n of the mask is set when a real pad holds slot n, and such a slot is not given to a
        // virtual pad.
        std::uint8_t mask;
        std::vector<bool> connected;
        std::array<int, 5> served;  // the pad's index per slot 0-4, -1 none
    };
    // In the last row the mask 0b0101 leaves slots 1 and 3 free, so pads 0 and 1 get them and the
    // third pad gets none. In the fourth row the unconnected pad 0 holds no place, and pad 1 moves
    // up to slot 0.
    const std::vector<Row> rows{
        {0b0000, {}, {-1, -1, -1, -1, -1}},         {0b0010, {true}, {0, -1, -1, -1, -1}},
        {0b0001, {true, true}, {-1, 0, 1, -1, -1}}, {0b0000, {false, true}, {1, -1, -1, -1, -1}},
        {0b1111, {true}, {-1, -1, -1, -1, -1}},     {0b0101, {true, true, true}, {-1, 0, -1, 1, -1}},
    };
    for (const Row& row : rows) {
        const auto list = pads(row.connected);
        // Slot 4 lies past the four slots the mask covers, and no row expects a pad there.
        for (std::uint32_t slot = 0; slot < 5; ++slot) {
            const auto pad = pad_for_slot(slot, row.mask, list);
            const int index = row.served[slot];
            if (index < 0) {
                EXPECT_FALSE(pad) << "mask " << int(row.mask) << " slot " << slot;
            } else {
                EXPECT_EQ(pad, list[static_cast<std::size_t>(index)]) << "mask " << int(row.mask) << " slot " << slot;
            }
        }
    }
}

// The system library as a table of functions that record the slots asked.
struct FakeSystem {
    // The table takes plain function pointers, which cannot carry an object, so the record is
    // static. It is therefore shared by the tests and must be cleared before each one.
    static inline std::vector<std::string> calls;
    static std::uint32_t get_state(std::uint32_t user, PadState*) {
        calls.push_back("get_state " + std::to_string(user));
        // Reporting no pad here means that a success from a get call can only have come from the
        // virtual pad.
        return xinput_not_connected;
    }
    static std::uint32_t get_state_ex(std::uint32_t user, PadState*) {
        calls.push_back("get_state_ex " + std::to_string(user));
        return xinput_not_connected;
    }
    static std::uint32_t set_state(std::uint32_t user, Vibration*) {
        calls.push_back("set_state " + std::to_string(user));
        return xinput_success;
    }
    static void enable(int on) { calls.push_back("enable " + std::to_string(on)); }
    static std::uint32_t cancel(std::uint32_t user) {
        calls.push_back("cancel " + std::to_string(user));
        return xinput_success;
    }
};

// Supplies the three things the export rules ask of their host: the system table, the enabled flag
// and the pad for a slot. A test can change the mask, the list or a table entry between calls.
struct Host {
    SystemXInput table;
    std::atomic<bool> on{true};
    std::uint8_t mask = 0;
    std::vector<std::shared_ptr<Pad>> list;
    const SystemXInput& system() { return table; }
    std::atomic<bool>& enabled() { return on; }
    // The `bridge::` prefix is needed because this member hides the free function of the same
    // name.
    std::shared_ptr<Pad> pad_for_slot(std::uint32_t slot) { return bridge::pad_for_slot(slot, mask, list); }
};
using Rules = ExportRules<Host>;

class BridgeExports : public ::testing::Test {
protected:
    void SetUp() override {
        FakeSystem::calls.clear();
        // `get_state_ex` and the other entries are left unset, so the tests can see what an export
        // answers when the system library lacks a function.
        host.table.get_state = FakeSystem::get_state;
        host.table.set_state = FakeSystem::set_state;
        host.table.enable = FakeSystem::enable;
        host.mask = 0b0010;  // a real pad in slot 1
        // With slot 1 taken, this one pad serves slot 0, and calls for the other slots go to the
        // system table.
        host.list = pads({true});
        // Each control gets a different value, so a swapped field would show. Storing them also
        // raises the packet number to 2.
        host.list[0]->store(Gamepad{button_a | button_guide, 1, 2, 3, 4, 5, 6});
    }
    Host host;
};

TEST_F(BridgeExports, ServedSlotsAnswerHereAndTheOthersForward) {
    PadState state{};
    EXPECT_EQ(Rules::get_state(host, 0, &state), xinput_success);
    EXPECT_EQ(state.packet, 2U);
    EXPECT_EQ(state.pad, (Gamepad{button_a, 1, 2, 3, 4, 5, 6})) << "the guide bit is cleared";
    EXPECT_EQ(Rules::get_state(host, 1, &state), xinput_not_connected);
    // Slot 2 is free, but no virtual pad is left for it, so it is forwarded just like the taken
    // slot 1.
    EXPECT_EQ(Rules::get_state(host, 2, &state), xinput_not_connected);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"get_state 1", "get_state 2"}));
}

TEST_F(BridgeExports, GetStateExKeepsTheGuideBitAndFallsBackToGetState) {
    PadState state{};
    EXPECT_EQ(Rules::get_state_ex(host, 0, &state), xinput_success);
    EXPECT_EQ(state.pad.buttons, button_a | button_guide);
    (void)Rules::get_state_ex(host, 3, &state);
    // The first call ran without this entry and fell back to `get_state`, which does not report
    // the guide button; from here on the extended entry is preferred.
    host.table.get_state_ex = FakeSystem::get_state_ex;
    (void)Rules::get_state_ex(host, 3, &state);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"get_state 3", "get_state_ex 3"}));
}

TEST_F(BridgeExports, NullPointersGiveBadArguments) {
    // Slot 1 would be forwarded, so the empty call record at the end shows that the pointer is
    // tested before anything reaches the system.
    EXPECT_EQ(Rules::get_state(host, 1, nullptr), xinput_bad_arguments) << "tested before the lookup";
    EXPECT_EQ(Rules::get_state_ex(host, 3, nullptr), xinput_bad_arguments);
    EXPECT_EQ(Rules::set_state(host, 0, nullptr), xinput_bad_arguments);
    EXPECT_EQ(Rules::get_capabilities(host, 0, 0, nullptr), xinput_bad_arguments);
    EXPECT_EQ(Rules::get_capabilities_ex(host, 1, 0, 0, nullptr), xinput_bad_arguments);
    EXPECT_EQ(Rules::get_battery_information(host, 0, 0, nullptr), xinput_bad_arguments);
    EXPECT_TRUE(FakeSystem::calls.empty());
}

TEST_F(BridgeExports, EnableFalseZeroesTheControlsButKeepsThePacket) {
    // The flag is kept in the host and also passed on, so that real pads in the system library
    // follow it.
    Rules::enable(host, 0);
    PadState state{};
    EXPECT_EQ(Rules::get_state_ex(host, 0, &state), xinput_success);
    EXPECT_EQ(state.packet, 2U);
    EXPECT_EQ(state.pad, Gamepad{});
    Rules::enable(host, 1);
    EXPECT_EQ(Rules::get_state_ex(host, 0, &state), xinput_success);
    // The pad kept its controls while disabled; only the answer was zeroed, so the stored trigger
    // value 1 is back without a new report.
    EXPECT_EQ(state.pad.left_trigger, 1);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"enable 0", "enable 1"}));
    // Without a system entry the call is not forwarded, but the host's own flag must still change.
    host.table.enable = nullptr;
    Rules::enable(host, 0);
    EXPECT_FALSE(host.on);
}

TEST_F(BridgeExports, SetStateKeepsTheHighBytesOfBothMotors) {
    Vibration vibration{0xABCD, 0x1234};
    EXPECT_EQ(Rules::set_state(host, 0, &vibration), xinput_success);
    // The low bytes are dropped: 0xABCD gives 0xAB for the left motor and 0x1234 gives 0x12 for
    // the right, joined as 0xAB12.
    EXPECT_EQ(host.list[0]->rumble, 0xAB12U);
    EXPECT_EQ(Rules::set_state(host, 1, &vibration), xinput_success);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"set_state 1"}));
}

TEST_F(BridgeExports, CapabilitiesBatteryKeystrokeAndAudioOfAServedSlot) {
    Capabilities caps{};
    EXPECT_EQ(Rules::get_capabilities(host, 0, 1, &caps), xinput_success);
    EXPECT_EQ(caps.type, 1);
    EXPECT_EQ(caps.subtype, 1);
    // The mask has each button bit except 0x0400 and 0x0800, so the guide button is not announced.
    EXPECT_EQ(caps.pad.buttons, 0xF3FF);
    // The stick field is signed; the cast compares its bit pattern, which is -64.
    EXPECT_EQ(static_cast<std::uint16_t>(caps.pad.right_y), 0xFFC0);
    EXPECT_EQ(caps.vibration.left_speed, 0xFFFF);
    CapabilitiesEx ex{};
    EXPECT_EQ(Rules::get_capabilities_ex(host, 1, 0, 0, &ex), xinput_success);
    EXPECT_EQ(ex.vendor_id, 0x045E);
    EXPECT_EQ(ex.product_id, 0x028E);
    EXPECT_EQ(ex.product_version, 0x0114);
    // The slot is the third argument; the 1 before it is passed in both calls.
    EXPECT_EQ(Rules::get_capabilities_ex(host, 1, 1, 0, &ex), xinput_not_connected) << "slot 1 has no ordinal 108";
    BatteryInformation battery{};
    EXPECT_EQ(Rules::get_battery_information(host, 0, 0, &battery), xinput_success);
    EXPECT_EQ(battery.battery_type, 1);
    EXPECT_EQ(battery.battery_level, 3);
    // The fourth argument picks the device: 0 asks for the pad, answered as wired and full, and 1
    // for a headset, answered as not present.
    EXPECT_EQ(Rules::get_battery_information(host, 0, 1, &battery), xinput_success);
    EXPECT_EQ(battery.battery_type, 0);
    EXPECT_EQ(battery.battery_level, 0);
    Keystroke keystroke{};
    EXPECT_EQ(Rules::get_keystroke(host, 0, 0, &keystroke), xinput_empty);
    // Both start at 9, so a sum of 0 proves that each length was written.
    unsigned render = 9, capture = 9;
    EXPECT_EQ(Rules::get_audio_device_ids(host, 0, nullptr, &render, nullptr, &capture), xinput_success);
    EXPECT_EQ(render + capture, 0U);
    // The pointers are optional here, unlike in the calls that give bad arguments for null.
    EXPECT_EQ(Rules::get_audio_device_ids(host, 0, nullptr, nullptr, nullptr, nullptr), xinput_success);
}

TEST_F(BridgeExports, GuideWaitPowerOffAndBusInformation) {
    // A served slot refuses the wait for the guide button instead of forwarding it, although
    // powering it off reports success.
    EXPECT_EQ(Rules::wait_for_guide_button(host, 0, 0, nullptr), xinput_not_connected);
    EXPECT_EQ(Rules::power_off_controller(host, 0), xinput_success);
    EXPECT_EQ(Rules::power_off_controller(host, 1), xinput_not_connected) << "absent system entry";
    EXPECT_EQ(Rules::get_base_bus_information(host, 1, nullptr), xinput_not_connected);
    EXPECT_EQ(Rules::cancel_guide_button_wait(host, 1), xinput_not_connected);
    host.table.cancel_guide_button_wait = FakeSystem::cancel;
    // Even with a system entry present, slot 0 is answered here; the record below holds only the
    // call for slot 1.
    EXPECT_EQ(Rules::cancel_guide_button_wait(host, 0), xinput_not_connected);
    EXPECT_EQ(Rules::cancel_guide_button_wait(host, 1), xinput_success);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"cancel 1"}));
}

TEST_F(BridgeExports, APadWithoutAnAcceptedReportServesNoSlot) {
    // Replaces the connected pad from SetUp. The slot is free and a pad exists, but it is skipped,
    // so slot 0 is asked of the system.
    host.list = pads({false});
    PadState state{};
    EXPECT_EQ(Rules::get_state(host, 0, &state), xinput_not_connected);
    EXPECT_EQ(FakeSystem::calls, (std::vector<std::string>{"get_state 0"}));
}

}  // namespace
}  // namespace kelvoranth::bridge
