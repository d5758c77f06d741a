/*
 * Checks how isolate_ltr_runs puts U+2068 and U+2069 around left-to-right runs in Persian text.
 * Text that is already inside an isolate passes through as it is, so a value wrapped earlier is
 * not wrapped again.
 */
#include <gtest/gtest.h>

#include "i18n/lookup_impl.h"

namespace kelvoranth::i18n::detail {
namespace {

struct IsolateCase {
    std::string_view name;
    std::string_view text;
    std::string_view expected;
};

class IsolateLtrRuns : public ::testing::TestWithParam<IsolateCase> {};

TEST_P(IsolateLtrRuns, WrapsEachLeftToRightRunOnce) {
    EXPECT_EQ(isolate_ltr_runs(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Persian, IsolateLtrRuns,
    ::testing::Values(
        IsolateCase{"version_then_persian", "1.2.3 نسخه", "\u20681.2.3\u2069 نسخه"},
        IsolateCase{"percent_sign_stays_inside", "50% پر", "\u206850%\u2069 پر"},
        IsolateCase{"path_with_its_final_backslash", "پوشه C:\\Games\\", "پوشه \u2068C:\\Games\\\u2069"},
        IsolateCase{"full_stop_after_the_run", "Done.", "\u2068Done\u2069."},
        IsolateCase{"spaces_join_an_english_sentence", "Could not open it", "\u2068Could not open it\u2069"},
        IsolateCase{"joiners_between_strong_ones_join", "x/ y-", "\u2068x/ y\u2069-"},
        IsolateCase{"keepers_move_in_only_from_the_front", "ab/-", "\u2068ab/\u2069-"},
        IsolateCase{"held_joiners_stay_outside", "a - ب", "\u2068a\u2069 - ب"},
        IsolateCase{"text_inside_an_isolate_is_untouched", "\u2068abc\u2069 x", "\u2068abc\u2069 \u2068x\u2069"},
        IsolateCase{"nested_isolates", "\u2068a\u2068b\u2069c\u2069", "\u2068a\u2068b\u2069c\u2069"},
        IsolateCase{"unpaired_pop_leaves_depth_at_zero", "\u2069abc", "\u2069\u2068abc\u2069"},
        IsolateCase{"latin_range_includes_multiplication_sign", "×2 بار", "\u2068×2\u2069 بار"},
        IsolateCase{"accented_letters", "Zoë", "\u2068Zoë\u2069"},
        IsolateCase{"an_isolate_mark_ends_a_run", "ab\u2068cd\u2069", "\u2068ab\u2069\u2068cd\u2069"},
        IsolateCase{"right_to_left_only", "سلام دنیا", "سلام دنیا"}, IsolateCase{"empty", "", ""},
        IsolateCase{"invalid_bytes_pass_through",
                    "a\xFF"
                    "b",
                    "\u2068a\u2069\xFF\u2068b\u2069"}),
    [](const ::testing::TestParamInfo<IsolateCase>& row) { return std::string{row.param.name}; });

}  // namespace
}  // namespace kelvoranth::i18n::detail
