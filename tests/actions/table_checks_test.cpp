// Checks over the whole table: the texts that name every variant, written
// from the list of actions rather than from the decoder's own table, and
// checks over every row of the message tables.
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actions.h"
#include "actions/message_case.h"

namespace kelvoranth::actions::testing_rows {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KV_FIXTURES_DIR) + "/actions/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<MessageCase> all_rows() {
    std::vector<MessageCase> rows;
    for (const auto area : {envelope_rows(), list_and_queue_rows(), play_and_switch_rows(), developer_and_bench_rows(),
                            project_rows(), launch_rows(), preset_folder_and_saves_rows()})
        rows.insert(rows.end(), area.begin(), area.end());
    return rows;
}

json::ReadResult<Action> decode_text(std::string_view message) {
    const auto tree = json::parse_text(message);
    if (!tree) return std::unexpected(tree.error());
    return decode_action(*tree);
}

TEST(ActionTable, UnknownVariantListsEveryWireNameInIndexOrder) {
    const std::string expected = fixture("unknown_variant_select.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(decode_outcome(R"({"type":"Select"})"), expected);
    // The name is shown unchanged, whatever the frame around it.
    const std::string tail = expected.substr(expected.find(", expected"));
    EXPECT_EQ(decode_outcome(R"(["set_language "])"), "unknown variant `set_language `" + tail);
    EXPECT_EQ(decode_outcome(R"({"type":""})"), "unknown variant ``" + tail);
}

// Every struct variant with a required or optional first field refuses a
// bare tag with its own element-count text.
TEST(ActionTable, EveryStructVariantHasItsElementCountText) {
    const std::string table = fixture("element_counts.tsv");
    ASSERT_FALSE(table.empty());
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string wire = line.substr(0, tab);
        SCOPED_TRACE(wire);
        EXPECT_EQ(decode_outcome("[\"" + wire + "\"]"), "invalid length 0, expected " + line.substr(tab + 1));
    }
}

TEST(ActionTable, EveryVariantDecodesInSomeRow) {
    std::array<bool, action_count> decoded{};
    for (const MessageCase& row : all_rows())
        if (const auto action = decode_text(row.message)) decoded[action->index()] = true;
    for (std::size_t i = 0; i < action_count; ++i)
        EXPECT_TRUE(decoded[i]) << "no row decodes to " << action_wire_names[i];
}

// What an action writes, the decoder reads back to the same action.
TEST(ActionTable, DecodedActionsReadBackTheSame) {
    for (const MessageCase& row : all_rows()) {
        const auto action = decode_text(row.message);
        if (!action) continue;
        SCOPED_TRACE(row.message);
        const std::string text = write_action(*action);
        const auto again = decode_text(text);
        ASSERT_TRUE(again.has_value()) << again.error().text();
        EXPECT_TRUE(*again == *action);
        EXPECT_EQ(write_action(*again), text);
    }
}

// The refusal reaches the page behind the act command's frame.
TEST(ActionTable, RefusalForThePageKeepsTheDecoderText) {
    const auto refused = decode_text(R"({"type":"report"})");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(act_refusal_text(refused.error()), "invalid args `action` for command `act`: missing field `repo`");
}

// A tree nested far deeper than any reader of text holds (built here in code)
// is refused by the decoder as it would be at any depth, without a crash.
TEST(ActionTable, DeeplyNestedValuesAreRefusedWithoutACrash) {
    const auto nested = [](json::Value inner) {
        for (int level = 0; level < 30000; ++level) {
            json::Array wrap;
            wrap.push_back(std::move(inner));
            inner = json::Value(std::move(wrap));
        }
        return inner;
    };
    const auto whole = decode_action(nested(json::Value("refresh_projects")));
    ASSERT_FALSE(whole.has_value());
    EXPECT_EQ(whole.error().message, "invalid type: sequence, expected variant identifier");
    // Moved into place: a copy of such a tree would recurse as deep as it is.
    json::Object report;
    report.emplace("type", json::Value("report"));
    report.emplace("repo", nested(json::Value("a/b")));
    const auto field = decode_action(json::Value(std::move(report)));
    ASSERT_FALSE(field.has_value());
    EXPECT_EQ(field.error().message, "invalid type: sequence, expected a string");
}

TEST(ActionTable, TagIsReadOnlyFromAWireName) {
    EXPECT_EQ(visit_action_tag(json::Value("select")).value(), 0U);
    EXPECT_EQ(visit_action_tag(json::Value("set_system_languages")).value(), 116U);
    EXPECT_EQ(visit_action_tag(json::Value(std::uint64_t{1})).error().message,
              "invalid type: integer `1`, expected variant identifier");
}

// The values built by code are the ones decoded: numbers keep their width and
// nested records their C++ form.
TEST(ActionTable, DecodedValuesEqualTheSameActionsBuiltInCode) {
    const auto expect_same = [](std::string_view message, const Action& built) {
        SCOPED_TRACE(message);
        const auto decoded = decode_text(message);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
        EXPECT_TRUE(*decoded == built) << write_action(*decoded);
    };
    expect_same(R"({"type":"set_spec","ram_gb":16})", SetSpec{16.0, std::nullopt});
    expect_same(R"({"type":"set_controller_key","control":"a","key":65535})", SetControllerKey{"a", 65535});
    expect_same(R"({"type":"bench_share","repo":"r","at":18446744073709551615,"log":true})",
                BenchShare{"r", 18446744073709551615ULL, true});
    expect_same(R"({"type":"start_with_save","repo":"r","choice":{"kind":2,"path":"p"}})",
                StartWithSave{"r", SaveChoice{SaveChoice::Copy{"p"}}});
    expect_same(R"({"type":"start_bulk","kind":{"warm":{}},"repos":["a"]})", StartBulk{BulkKind::warm, {"a"}});
    records::GraphicsSettings graphics;
    graphics.render_scale = 1.0F;
    graphics.fullscreen = true;
    graphics.output = records::OutputResolution::Screen;
    expect_same(
        R"({"type":"set_default_graphics","graphics":{"series_s":false,"render_scale":1,"fix_8gb":false,"bright_shadows":false,"fullscreen":true,"output":"Screen"}})",
        SetDefaultGraphics{graphics});
    SettingsPatch patch;
    patch.warm_before_play = true;
    expect_same(R"({"type":"set_settings","patch":[null,true]})", SetSettings{patch});
    expect_same(R"(["use_default_saves_dir"])", UseDefaultSavesDir{});
    EXPECT_FALSE(Action(Install{"a"}) == Action(Install{"b"}));
    EXPECT_FALSE(Action(Install{"a"}) == Action(Uninstall{"a"}));
}

TEST(ActionTable, SavePresetMemberNamesMatchByteForByte) {
    EXPECT_EQ(visit_save_preset_field("repo"), SavePresetField::repo);
    EXPECT_EQ(visit_save_preset_field("name"), SavePresetField::name);
    EXPECT_EQ(visit_save_preset_field("include_switches"), SavePresetField::include_switches);
    for (const std::string_view other : {"", "Repo", "repo ", "oper", "include-switches", "kind"})
        EXPECT_EQ(visit_save_preset_field(other), SavePresetField::ignored) << other;
}

}  // namespace
}  // namespace kelvoranth::actions::testing_rows
