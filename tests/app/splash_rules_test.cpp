// The launch splash's rules without a window: what a game's
// MicrosoftGame.Config asks for, the files read from the game folder, the
// splash record's generations and the kvosplash scheme's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/launch_splash.h"
#include "app/splash_config.h"
#include "app/splash_page.h"
#include "app/splash_response.h"
#include "app/splash_state.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// An expected value of nullopt means the config yields no splash at all. A bad colour never leads
// to that in these rows; it only falls back to black.
struct VisualsCase {
    std::string name;
    std::string config;
    std::optional<ShellVisuals> expected;
};

class ShellVisualsReading : public ::testing::TestWithParam<VisualsCase> {};

TEST_P(ShellVisualsReading, FindsThePictureAndColourOfTheFirstTag) {
    EXPECT_EQ(read_shell_visuals(GetParam().config), GetParam().expected);
}

// The default colour is the one expected when BackgroundColor is absent or not accepted, so rows
// that leave it out state the fallback.
ShellVisuals visuals(std::string picture, std::string media_type, std::string colour = "#000000") {
    return ShellVisuals{std::move(picture), std::move(media_type), std::move(colour)};
}

// Faults in the picture path lose everything, faults in the colour lose only the colour. An
// attribute counts only after a plain space: a tab before SplashScreenImage gives nullopt, a tab
// before BackgroundColor gives black. The search ends at the closing bracket of the first
// ShellVisuals tag, so an image named in a later tag is not found. Backslashes become slashes, and
// the extension is matched without regard to case but returned as written, as in "Splash/x.PNG".
INSTANTIATE_TEST_SUITE_P(
    Config, ShellVisualsReading,
    ::testing::Values(
        VisualsCase{
            "upper_case_extension_and_backslash",
            R"(<Game><ShellVisuals DefaultDisplayName="G" SplashScreenImage="Splash\x.PNG" BackgroundColor="#a0B1c2"/></Game>)",
            visuals("Splash/x.PNG", "image/png", "#a0B1c2")},
        VisualsCase{"jpg", R"(<ShellVisuals SplashScreenImage="art/s.jpg">)", visuals("art/s.jpg", "image/jpeg")},
        VisualsCase{"jpeg", R"(<ShellVisuals SplashScreenImage="s.JPEG">)", visuals("s.JPEG", "image/jpeg")},
        VisualsCase{"other_extension", R"(<ShellVisuals SplashScreenImage="s.gif">)", std::nullopt},
        VisualsCase{"no_extension", R"(<ShellVisuals SplashScreenImage="Splash\png">)", std::nullopt},
        VisualsCase{"parent_folder", R"(<ShellVisuals SplashScreenImage="..\x.png">)", std::nullopt},
        VisualsCase{"drive", R"(<ShellVisuals SplashScreenImage="C:\x.png">)", std::nullopt},
        VisualsCase{"leading_backslash", R"(<ShellVisuals SplashScreenImage="\x.png">)", std::nullopt},
        VisualsCase{"leading_slash", R"(<ShellVisuals SplashScreenImage="/x.png">)", std::nullopt},
        VisualsCase{"empty_path", R"(<ShellVisuals SplashScreenImage="">)", std::nullopt},
        VisualsCase{"after_tab", "<ShellVisuals\tSplashScreenImage=\"x.png\">", std::nullopt},
        VisualsCase{"after_line_break", "<ShellVisuals\nSplashScreenImage=\"x.png\">", std::nullopt},
        VisualsCase{"name_with_a_prefix", R"(<ShellVisuals MySplashScreenImage="x.png">)", std::nullopt},
        VisualsCase{"unclosed_value", R"(<ShellVisuals SplashScreenImage="x.png>)", std::nullopt},
        VisualsCase{"outside_the_tag", R"(<ShellVisuals Name="G"><Splash SplashScreenImage="x.png"/>)", std::nullopt},
        VisualsCase{"only_the_first_tag", R"(<ShellVisuals Name="G"/><ShellVisuals SplashScreenImage="x.png"/>)",
                    std::nullopt},
        VisualsCase{"no_closing_bracket", R"(<ShellVisuals SplashScreenImage="x.png")", std::nullopt},
        VisualsCase{"no_tag", R"(<Game SplashScreenImage="x.png"/>)", std::nullopt},
        VisualsCase{"five_digit_colour", R"(<ShellVisuals SplashScreenImage="x.png" BackgroundColor="#12345">)",
                    visuals("x.png", "image/png")},
        VisualsCase{"named_colour", R"(<ShellVisuals SplashScreenImage="x.png" BackgroundColor="red">)",
                    visuals("x.png", "image/png")},
        VisualsCase{"not_hexadecimal", R"(<ShellVisuals SplashScreenImage="x.png" BackgroundColor="#12345g">)",
                    visuals("x.png", "image/png")},
        VisualsCase{"colour_after_tab", "<ShellVisuals SplashScreenImage=\"x.png\"\tBackgroundColor=\"#ffffff\">",
                    visuals("x.png", "image/png")}),
    kv_test::RowName{});

// The files as they lie in a game folder.
class SplashFiles : public ::testing::Test {
protected:
    fs::path game() const { return temp.path(); }
    // Calling this again replaces the earlier config, which lets a test change one condition at a
    // time.
    void config(std::string_view text) const { kv_test::write_text(game() / "MicrosoftGame.Config", text); }
    // Each test gets a fresh fixture and with it a game folder of its own, so no file carries
    // over.
    testing::TempDir temp;
};

TEST_F(SplashFiles, ReadsThePictureNamedWithWindowsSeparators) {
    config(R"(<ShellVisuals SplashScreenImage="Art\Splash.PNG" BackgroundColor="#102030"/>)");
    // The length is given because the bytes contain a NUL: eight bytes of PNG signature, the NUL
    // and five letters make 14. Without it the string would end after eight, and a loader that cut
    // the picture at the NUL would go unnoticed.
    kv_test::write_text(game() / "Art" / "Splash.PNG", std::string("\x89PNG\r\n\x1a\n\0bytes", 14));
    const std::optional<SplashPicture> picture = load_splash_picture(game());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bytes, std::string("\x89PNG\r\n\x1a\n\0bytes", 14));
    EXPECT_EQ(picture->media_type, "image/png");
    EXPECT_EQ(picture->colour, "#102030");
}

// Each step mends the previous fault and adds another, so every refusal has a single cause.
TEST_F(SplashFiles, NothingToShowWithoutAReadableConfigAndPicture) {
    EXPECT_FALSE(load_splash_picture(game())) << "no config";
    config(R"(<ShellVisuals SplashScreenImage="s.png"/>)");
    EXPECT_FALSE(load_splash_picture(game())) << "no picture";
    fs::create_directories(game() / "s.png");
    EXPECT_FALSE(load_splash_picture(game())) << "the picture is a folder";
    // The folder has to go before a file of the same name can be written; remove succeeds because
    // it is empty.
    fs::remove(game() / "s.png");
    kv_test::write_text(game() / "s.png", "png");
    // Shows that this config and picture load, so the next refusal can only come from the changed
    // config. The byte 0xff never occurs in valid UTF-8.
    ASSERT_TRUE(load_splash_picture(game()));
    config("<ShellVisuals SplashScreenImage=\"s.png\" Name=\"\xff\"/>");
    EXPECT_FALSE(load_splash_picture(game())) << "a config that is not UTF-8";
}

// A successful prepare returns the new generation, counting from 1. A failed one returns nothing
// and leaves the record at 0, so it cannot take the splash away from a running thread.
TEST_F(SplashFiles, APreparedSplashRaisesTheGenerationAndClearsTheDismissal) {
    SplashState state;
    EXPECT_FALSE(prepare_launch_splash(state, game())) << "no config: nothing prepared";
    EXPECT_EQ((*state.record.lock())->generation, 0U);

    config(R"(<ShellVisuals SplashScreenImage="s.png" BackgroundColor="#abcdef"/>)");
    kv_test::write_text(game() / "s.png", "first");
    EXPECT_EQ(prepare_launch_splash(state, game()), 1U);
    // Stands for a press during the first splash. If the flag outlived the next prepare, the
    // second splash would be dismissed before anyone pressed.
    state.dismissed = true;
    kv_test::write_text(game() / "s.png", "second");
    EXPECT_EQ(prepare_launch_splash(state, game()), 2U);
    EXPECT_FALSE(state.dismissed);
    auto held = *state.record.lock();
    EXPECT_EQ(held->picture, "second");
    EXPECT_EQ(held->colour, "#abcdef");
}

// The answers of the kvosplash scheme, with a picture prepared or not.
struct AnswerCase {
    // The defaults describe a refusal: 404, plain text, an empty body and no dismissal. A row that
    // gives only a path and whether a picture is prepared therefore expects "not found".
    std::string path;
    bool prepared = true;
    int status = 404;
    std::string content_type = "text/plain";
    enum class Body { empty, page, picture } body = Body::empty;
    bool dismisses = false;
};

class SplashAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SplashAnswers, FollowTheTable) {
    const AnswerCase& row = GetParam();
    SplashState state;
    if (row.prepared) {
        // The colour differs from the black fallback, so the page comparison below fails if the
        // prepared colour does not reach the page.
        ASSERT_TRUE(state.prepare(SplashPicture{"PICTURE", "image/jpeg", "#0a0b0c"}));
    }
    const SplashResponse answer = splash_response(state, row.path);
    EXPECT_EQ(answer.status, row.status);
    EXPECT_EQ(answer.content_type, row.content_type);
    switch (row.body) {
        case AnswerCase::Body::empty: EXPECT_EQ(answer.body, ""); break;
        case AnswerCase::Body::page: EXPECT_EQ(answer.body, splash_page_html("#0a0b0c")); break;
        case AnswerCase::Body::picture: EXPECT_EQ(answer.body, "PICTURE"); break;
    }
    // Checked on every row, so serving the page or the picture must leave the flag alone; only
    // /dismiss sets it.
    EXPECT_EQ(state.dismissed.load(), row.dismisses);
}

using Body = AnswerCase::Body;
// A query is ignored, so "/picture?t=2" answers like "/picture", and an empty path counts as "/".
// A trailing slash is not ignored: "/picture/" is a 404. /dismiss answers 204 even with no picture
// prepared, while the page and the picture need one.
INSTANTIATE_TEST_SUITE_P(Scheme, SplashAnswers,
                         ::testing::Values(AnswerCase{"/", true, 200, "text/html; charset=utf-8", Body::page},
                                           AnswerCase{"", true, 200, "text/html; charset=utf-8", Body::page},
                                           AnswerCase{"/?fresh=1", true, 200, "text/html; charset=utf-8", Body::page},
                                           AnswerCase{"/picture", true, 200, "image/jpeg", Body::picture},
                                           AnswerCase{"/picture?t=2", true, 200, "image/jpeg", Body::picture},
                                           AnswerCase{"/dismiss", true, 204, "text/plain", Body::empty, true},
                                           AnswerCase{"/dismiss", false, 204, "text/plain", Body::empty, true},
                                           AnswerCase{"/picture/", true}, AnswerCase{"/index.html", true},
                                           AnswerCase{"/", false}, AnswerCase{"/picture", false}),
                         kv_test::RowName{});

// A thread acts only while the generation is its own; its end drops the
// picture, after which the scheme has nothing to serve.
TEST(SplashRecord, OnlyTheCurrentGenerationEndsTheSplash) {
    SplashState state;
    ASSERT_EQ(state.prepare(SplashPicture{"one", "image/png", "#111111"}), 1U);
    ASSERT_EQ(state.prepare(SplashPicture{"two", "image/png", "#222222"}), 2U);
    // Generation 1 was replaced by 2, so its thread is refused and the second picture is still
    // served.
    EXPECT_FALSE(state.end_if_current(1));
    EXPECT_EQ(splash_response(state, "/picture").body, "two");
    EXPECT_TRUE(state.end_if_current(2));
    auto held = *state.record.lock();
    EXPECT_FALSE(held->picture);
    EXPECT_EQ(held->colour, "");
    EXPECT_TRUE(held->closed);
    // Ending keeps the number. If it went back to 0, the next splash would be 1 again and a
    // leftover thread of the first one could end it.
    EXPECT_EQ(held->generation, 2U);
}

// The values the page is built from; how it behaves is seen in the real
// window (splash_window_test.cpp).
TEST(SplashPage, CarriesTheColourAndTheFadeTimes) {
    // The parts are searched as exact text, so even a changed space in the page fails here. The
    // 900 ms fade-out has to fit into the second that the splash thread waits between fading and
    // closing. Both arguments of then are show, so the page also appears when the picture fails to
    // decode. The paths /picture and /dismiss are the ones splash_response answers.
    const std::string page = splash_page_html("#a0B1c2");
    for (const std::string_view part :
         {"background:#a0B1c2;opacity:0;transition:opacity 700ms cubic-bezier(.33,0,.2,1)",
          ".out #s{opacity:0;transition:opacity 900ms cubic-bezier(.65,0,.35,1)}", "<img src=\"/picture\" alt=\"\">",
          "@media (prefers-reduced-motion:reduce){#s img,.in #s img{transform:none;transition:none}}",
          "picture.decode().then(show, show)", "fetch('/dismiss')"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace kelvoranth::app
