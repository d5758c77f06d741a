// How the command line reads the answer of `play`: only `next` counts, its
// text compared whole and exactly.
#include <gtest/gtest.h>

#include "cli/changing.h"
#include "json/json.h"
#include "support/row_name.h"

namespace kelvoranth::cli {
namespace {

using Kind = PlayNextStep::Kind;

struct StepCase {
    std::string name;
    std::string answer;  // the action's answer as JSON text
    Kind kind;
    std::string_view refusal;
};

class PlayNextStepTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlayNextStepTable, ReadsNextWholeAndExactly) {
    const StepCase& c = GetParam();
    auto answer = json::parse_text(c.answer);
    ASSERT_TRUE(answer) << c.answer;
    EXPECT_EQ(play_next_step(*answer), (PlayNextStep{c.kind, std::string(c.refusal)}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PlayNextStepTable,
    ::testing::Values(StepCase{"started", R"({"next":"started"})", Kind::started, ""},
                      StepCase{"saves", R"({"next":"saves"})", Kind::continue_with_saves, ""},
                      StepCase{"presets_with_its_choice", R"({"choice":{"presets":[]},"next":"presets"})",
                               Kind::refused, asks_for_preset_text},
                      StepCase{"saves_in_capitals", R"({"next":"SAVES"})", Kind::refused, asks_something_else_text},
                      StepCase{"save_without_its_s", R"({"next":"save"})", Kind::refused, asks_something_else_text},
                      StepCase{"started_with_a_space", R"({"next":"started "})", Kind::refused, asks_something_else_text},
                      StepCase{"next_not_a_string", R"({"next":1})", Kind::refused, asks_something_else_text},
                      StepCase{"no_next", R"({"choice":"saves"})", Kind::refused, asks_something_else_text},
                      StepCase{"null_answer", "null", Kind::refused, asks_something_else_text}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::cli
