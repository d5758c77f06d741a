/*
 * Checks how an output choice and the saved launch arguments become what a build's play command
 * receives. The first half turns a choice and a screen query into a size text, with 1920x1080 as
 * the fallback when the screen is unknown. The second half feeds saved settings, a help text and a
 * screen into the translation, which gives either arguments with notes or an error. The help text
 * decides which options a build has, so it is part of the input like the settings. Screens are
 * faked through query functions, so the results do not depend on the machine running the tests.
 */
#include "launcher/presets/output_size.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace kelvoranth::presets {
namespace {

using records::OutputResolution;

// The size is captured by value, so the query can be kept after this function has returned.
ScreenQuery fixed_screen(std::uint32_t width, std::uint32_t height) {
    return [=] { return std::optional<platform::ScreenSize>(platform::ScreenSize{width, height}); };
}
// Stands for a machine whose screen size cannot be found out: the query runs but has no answer.
const ScreenQuery no_screen = [] { return std::optional<platform::ScreenSize>(); };

// One screen is used for two questions: whether its shape is off 16:9, and which size the Screen
// choice gives on it.
struct ScreenRow {
    std::string name{};
    std::uint32_t width{};
    std::uint32_t height{};
    bool off_16_9{};
    std::string screen_text{};
};

class ScreenShapes : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenShapes, OffSixteenByNineAndScreenSize) {
    const ScreenRow& row = GetParam();
    EXPECT_EQ(is_off_16_9({row.width, row.height}), row.off_16_9);
    EXPECT_EQ(size_text(OutputResolution::Screen, fixed_screen(row.width, row.height)), row.screen_text);
}

// The Screen choice gives the largest 16:9 picture that fits. On 2560x1080 the height limits it:
// 1080 × 16 / 9 = 1920. On 1920x1200 the width does: 1920 × 9 / 16 = 1080. For 1366x768 the width
// comes to 1365.33, is rounded to 1365 and made even at 1364. A size with a zero in it has no
// shape to compare, so it is not off 16:9 and gives the fallback.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenShapes,
                         ::testing::Values(ScreenRow{"wide 2560x1080", 2560, 1080, true, "1920x1080"},
                                           ScreenRow{"exact 1920x1080", 1920, 1080, false, "1920x1080"},
                                           // |9w - 16h| = 6: within 1%.
                                           ScreenRow{"near 1366x768", 1366, 768, false, "1364x768"},
                                           ScreenRow{"tall 1920x1200", 1920, 1200, true, "1920x1080"},
                                           // 9 × 1281 / 16 = 720.56: rounded, then made even.
                                           ScreenRow{"odd 1281x1000", 1281, 1000, true, "1280x720"},
                                           ScreenRow{"empty 0x0", 0, 0, false, "1920x1080"},
                                           ScreenRow{"no height", 1920, 0, false, "1920x1080"}),
                         kv_test::RowName{});

// The wide screen passed in would give 1920x1080 under the Screen choice, so a row that wrongly
// asked the screen would show for all choices but P1080. Default has no size text at all, which
// differs from an empty one.
TEST(SizeText, FixedChoicesIgnoreTheScreen) {
    const struct {
        OutputResolution choice;
        std::optional<std::string> text;
    } rows[] = {
        {OutputResolution::Default, std::nullopt}, {OutputResolution::P720, "1280x720"},
        {OutputResolution::P936, "1664x936"},      {OutputResolution::P1080, "1920x1080"},
        {OutputResolution::P1440, "2560x1440"},    {OutputResolution::P2160, "3840x2160"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(size_text(row.choice, fixed_screen(2560, 1080)), row.text) << output_choice_name(row.choice);
    }
    // No answer from the query ends in the same fallback as a screen of 0x0.
    EXPECT_EQ(size_text(OutputResolution::Screen, no_screen), "1920x1080");
}

// The defaults describe a launch that needs no change: P1440 adds no --res, and a 16:9 screen adds
// no note. A row therefore names just the fields it is about.
struct TranslateRow {
    std::string name{};
    std::vector<std::string> saved{};
    bool series_s = false;
    OutputResolution output = OutputResolution::P1440;
    std::string env_text{};
    // Width, then height; this matters for the note about screens that are not 16:9.
    std::pair<std::uint32_t, std::uint32_t> screen{1920, 1080};
    std::vector<std::string> args{};
    std::vector<std::string> notes{};
    std::string error{};  // empty: the translation succeeds
};

// Everything the table knows, as a build's `play --help` would list it.
constexpr std::string_view full_help =
    "Usage: quastel play <game> [options]\n  --res <size>\t--fps <n>  --set <K=V>  --dlss <mode>\n"
    "  --fg-type <t> --framegen <n> --preload --series-s --framegen-ready --no-framegen-ready\n";

// Compared word for word, as this is the text the user gets to read. It is expected when the
// screen is off 16:9 and the switches name no QUASTEL_NATIVE_SIZE.
const std::string wide_note =
    "this screen is not 16:9: the picture is 2560x1440 (QUASTEL_NATIVE_SIZE), against this build stopping at the "
    "start on such screens; set QUASTEL_NATIVE_SIZE in Launch options for another size";

class TranslatePlayArgs : public ::testing::TestWithParam<TranslateRow> {};

// All rows share the full help text, so an error here comes from the argument itself and not from
// an option the build lacks.
TEST_P(TranslatePlayArgs, KeepsWhatPlayTakes) {
    const TranslateRow& row = GetParam();
    jobs::JobSettings plan;
    plan.args = row.saved;
    plan.graphics.series_s = row.series_s;
    plan.graphics.output = row.output;
    plan.env_text = row.env_text;
    const auto result = translate_play_args(plan, full_help, fixed_screen(row.screen.first, row.screen.second));
    // The error decides which half is checked: a failed translation has no arguments or notes to
    // compare, so such rows leave those fields empty.
    if (row.error.empty()) {
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(result->args, row.args);
        EXPECT_EQ(result->notes, row.notes);
    } else {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
    }
}

// An option that needs a value takes the next word unless it starts with "--", so "--fps --dlss q"
// fails on --fps. --console is different: it takes the next word whatever it is, hence the
// complaint about the console and not about --fps. It is not passed on; series-s becomes
// --series-s, once, even if the setting asks for it too. A size from the output choice goes in
// front of the saved arguments, and a saved --res replaces it.
INSTANTIATE_TEST_SUITE_P(
    Rows, TranslatePlayArgs,
    ::testing::Values(
        TranslateRow{.name = "nothing saved", .args = {}},
        TranslateRow{.name = "fps with next value", .saved = {"--fps", "60"}, .args = {"--fps", "60"}},
        TranslateRow{.name = "fps joined", .saved = {"--fps=60", "--preload"}, .args = {"--fps=60", "--preload"}},
        // A one-character value is a value, "--" starts the next option.
        TranslateRow{.name = "short value", .saved = {"--dlss", "-"}, .args = {"--dlss", "-"}},
        TranslateRow{.name = "fps then dlss",
                     .saved = {"--fps", "--dlss", "q"},
                     .error = "the launch argument --fps has no value"},
        TranslateRow{.name = "value at end", .saved = {"--set"}, .error = "the launch argument --set has no value"},
        TranslateRow{.name = "preload given a value",
                     .saved = {"--preload=1"},
                     .error = "the launch argument --preload=1 is one `play` does not take"},
        TranslateRow{.name = "unknown option",
                     .saved = {"--windowed"},
                     .error = "the launch argument --windowed is one `play` does not take"},
        TranslateRow{.name = "console series x next", .saved = {"--console", "series-x"}, .args = {}},
        TranslateRow{.name = "console series s joined and chosen",
                     .saved = {"--console=series-s"},
                     .series_s = true,
                     .args = {"--series-s"}},
        TranslateRow{.name = "console series s from choice", .series_s = true, .args = {"--series-s"}},
        TranslateRow{.name = "console next is taken whatever it holds",
                     .saved = {"--console", "--fps"},
                     .error = "--console names no console"},
        TranslateRow{.name = "console missing", .saved = {"--console"}, .error = "--console names no console"},
        TranslateRow{
            .name = "console other joined", .saved = {"--console=xbox"}, .error = "--console=xbox names no console"},
        TranslateRow{.name = "p1080 before kept",
                     .saved = {"--preload"},
                     .output = OutputResolution::P1080,
                     .args = {"--res", "1080to1440", "--preload"}},
        TranslateRow{.name = "p2160", .output = OutputResolution::P2160, .args = {"--res", "4k"}},
        TranslateRow{
            .name = "saved res wins", .saved = {"--res=4k"}, .output = OutputResolution::P1080, .args = {"--res=4k"}},
        TranslateRow{.name = "screen note",
                     .output = OutputResolution::Screen,
                     .args = {},
                     .notes = {"this build's play has no Screen output: it uses its own picture size (F1 menu, "
                               "else 1440p)"}},
        TranslateRow{.name = "p720 note",
                     .output = OutputResolution::P720,
                     .notes = {"this build's play has no P720 output: it uses its own picture size (F1 menu, else "
                               "1440p)"}},
        TranslateRow{.name = "wide screen note", .screen = {2560, 1080}, .notes = {wide_note}},
        TranslateRow{.name = "wide screen named size",
                     .env_text = "QUASTEL_FPS=1\n  QUASTEL_NATIVE_SIZE =3440x1440",
                     .screen = {2560, 1080},
                     .notes = {}},
        TranslateRow{.name = "near 16 9 screen", .screen = {1366, 768}, .notes = {}}),
    kv_test::RowName{});

// The same plan is used twice and just the help text changes, so the second call can succeed only
// if --framegen is found there as a word of its own. E2 80 83 is an em space and C2 A0 a no-break
// space.
TEST(TranslatePlayArgs, AnOptionTheBuildLacksFailsThoughTheTableKnowsIt) {
    jobs::JobSettings plan;
    plan.args = {"--framegen", "2"};
    // "--framegen-ready" holds "--framegen" but is another word.
    const auto result = translate_play_args(plan, "--res --fps --framegen-ready", fixed_screen(1920, 1080));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "the launch argument --framegen is one `play` does not take");

    // Words stand between any Unicode white space, not only ASCII.
    EXPECT_TRUE(translate_play_args(plan, "--res\xE2\x80\x83--framegen\xC2\xA0--fps", fixed_screen(1920, 1080)));
}

}  // namespace
}  // namespace kelvoranth::presets
