// The choice among several programs of a build ZIP: the word rules, then the
// choice itself over real launch scripts in a temporary folder.
#include "saves/launch_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A word starts at a capital that follows a small letter or digit, and separators are dropped.
// "Game2Win" therefore breaks before the W but not before the 2, and the run of capitals in
// "GPUCheck" gives no break at all. A stem of separators alone yields no words.
TEST(LaunchWords, SplitsStemsAtCapitalsAndSeparators) {
    EXPECT_EQ(stem_words("MyGameLauncher"), (Texts{"my", "game", "launcher"}));
    EXPECT_EQ(stem_words("Crash_Handler64"), (Texts{"crash", "handler64"}));
    EXPECT_EQ(stem_words("GPUCheck"), (Texts{"gpucheck"}));
    EXPECT_EQ(stem_words("Game2Win"), (Texts{"game2", "win"}));
    EXPECT_EQ(stem_words("--"), Texts{});
}

// A prefix is not enough to make noise: "v2" counts because digits follow the v, while "v" and
// "vulkan" do not, and "winner" stays a real word although "win64" is noise. The empty word is not
// noise either.
TEST(LaunchWords, TellsNoiseWords) {
    for (const char* word : {"1", "2024", "v2", "win64", "portable", "x86"}) EXPECT_TRUE(is_noise_word(word)) << word;
    for (const char* word : {"", "v", "vulkan", "game", "winner"}) EXPECT_FALSE(is_noise_word(word)) << word;
}

// Matching goes by words of the stem, not by substrings: "UnityCrashHandler" is caught though
// "crash" is its second word, while "Crashy" is one different word and stays. "unins000" needs its
// digits, since "unin" passes.
TEST(LaunchWords, ExcludesToolsShippedBesideTheGame) {
    for (const char* path :
         {"CrashHandler64.exe", "bin/UnityCrashHandler.exe", "unins000.exe", "GameServer.exe", "vc_redist.x64.exe"})
        EXPECT_TRUE(is_excluded_program(path)) << path;
    for (const char* path : {"Game.exe", "unin.exe", "Crashy.exe", "Launcher.exe"})
        EXPECT_FALSE(is_excluded_program(path)) << path;
}

// Reading stops at the first noise word, so "MyGame-1.2-win64" gives my + game = "mygame", and
// "x64 Game" gives nothing because it stops at once. Short results are dropped too: "ab" makes no
// key, and "The Big One" adds no words, while the four-letter "star" is kept.
TEST(LaunchWords, BuildsHintKeysAndWordsUpToTheFirstNoiseWord) {
    EXPECT_EQ(hint_keys(Texts{"MyGame-1.2-win64"}), Texts{"mygame"});
    EXPECT_EQ(hint_keys(Texts{"Release 2024"}), Texts{});
    EXPECT_EQ(hint_keys(Texts{"x64 Game"}), Texts{});
    EXPECT_EQ(hint_keys(Texts{"Star Drifter", "ab"}), Texts{"stardrifter"});
    EXPECT_EQ(hint_words(Texts{"Star Drifter v2 Deluxe", "The Big One"}), (Texts{"star", "drifter"}));
    EXPECT_EQ(hint_words(Texts{"x64 Game"}), Texts{});
}

// The rank is compared from left to right and the smaller one wins. The first number is the depth,
// the second is 0 when a front word such as "launcher" is present, the third is 0 when the stem
// equals a hint key. So {1, 0, 1} for the launcher beats {1, 1, 0} for the exact name.
TEST(LaunchWords, RanksByDepthThenFrontWordThenExactKey) {
    const Texts keys{"mygame"};
    EXPECT_EQ(launch_rank("MyGame.exe", keys), (std::array{1, 1, 0}));
    EXPECT_EQ(launch_rank("MyGameLauncher.exe", keys), (std::array{1, 0, 1}));
    EXPECT_EQ(launch_rank("bin/MyGame.exe", keys), (std::array{2, 1, 0}));
    EXPECT_EQ(path_key("Bin\\Game.EXE"), "bin/game.exe");
    EXPECT_EQ(compact_stem("bin/My-Game 2.exe"), "mygame2");
}

struct Script {
    std::string path;
    std::string text;
};

struct ChoiceCase {
    std::string name;
    Texts candidates;
    Texts hints;
    std::vector<Script> scripts;
    std::string expected;  // empty: nothing
};

class LaunchChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LaunchChoice, NamesOneProgramOrNothing) {
    const kelvoranth::testing::TempDir temp;
    Texts script_paths;
    for (const Script& script : GetParam().scripts) {
        const fs::path file = temp.path() / script.path;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, which matters for the \r\n rows and for the two
        // rows that test the exact file size.
        std::ofstream(file, std::ios::binary) << script.text;
        // The chooser gets the path relative to the root, the same form as the candidates, so a
        // script's folder can be joined to what it names.
        script_paths.push_back(script.path);
    }
    const auto chosen = choose_launch_program(GetParam().candidates, GetParam().hints, temp.path(), script_paths);
    EXPECT_EQ(chosen.value_or(""), GetParam().expected);
}

// Mixed case, a backslash and the script-folder variable in one line: it must still match the
// candidate "Bin/Game.exe". The empty quotes are the window title that "start" takes first.
const std::string start_line = "@start \"\" \"%~DP0Bin\\Game.exe\" -windowed -log\r\n";

// Rows with the hint "Other" match no candidate by name, so the scripts have to decide, except
// where exclusion leaves one program. The size rows count the nine bytes of "Game.exe\n" plus
// spaces: 131072 bytes in total are still read, 131073 are not.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchChoice,
    ::testing::Values(
        ChoiceCase{"crash_handler_excluded", {"Game.exe", "CrashHandler64.exe"}, {"Other"}, {}, "Game.exe"},
        ChoiceCase{"launcher_word_wins", {"MyGame.exe", "MyGameLauncher.exe"}, {"MyGame"}, {}, "MyGameLauncher.exe"},
        ChoiceCase{"top_level_wins", {"bin/Game.exe", "Game.exe"}, {"Game"}, {}, "Game.exe"},
        ChoiceCase{"equal_ranks_give_nothing", {"a/Game.exe", "b/Game.exe"}, {"Game"}, {}, ""},
        ChoiceCase{"noise_first_hint_gives_nothing", {"Game.exe", "Editor.exe"}, {"x64 Game"}, {}, ""},
        ChoiceCase{"hint_word_decides", {"Drifter.exe", "Editor.exe"}, {"Star Drifter"}, {}, "Drifter.exe"},
        ChoiceCase{"script_path_key",
                   {"Bin/Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "rem run Editor.exe\r\n" + start_line}},
                   "Bin/Game.exe"},
        ChoiceCase{"script_comments_ignored",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "rem run Game.exe\n:: Game.exe\nREM\n"}},
                   ""},
        ChoiceCase{"script_unusable_references",
                   {"Game.exe", "x.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "C:\\Game\\Game.exe\n%ProgramFiles%\\x.exe\n..\\x.exe\n"}},
                   ""},
        ChoiceCase{"script_in_folder_resolves_there",
                   {"Game.exe", "tools/Editor.exe"},
                   {"Other"},
                   {{"tools/run.cmd", "cd /d %~dp0\r\n.\\Editor.exe --x\r\n"}},
                   "tools/Editor.exe"},
        ChoiceCase{"script_reference_must_end",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "copy Editor.exe.bak x\nGame.exe_old\n"}},
                   ""},
        ChoiceCase{"two_scripts_same_program",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"a.bat", "Game.exe"}, {"b.bat", "\"%CD%\\Game.exe\""}},
                   "Game.exe"},
        ChoiceCase{"two_scripts_two_programs",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"a.bat", "Game.exe"}, {"b.bat", "Editor.exe"}},
                   ""},
        ChoiceCase{"script_at_size_limit_read",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "Game.exe\n" + std::string(131'072 - 9, ' ')}},
                   "Game.exe"},
        ChoiceCase{"script_past_size_limit_skipped",
                   {"Game.exe", "Editor.exe"},
                   {"Other"},
                   {{"start.bat", "Game.exe\n" + std::string(131'073 - 9, ' ')}},
                   ""}),
    kv_test::RowName{});

// The path is listed but no file exists; the result is no choice rather than an error, as neither
// the hint nor a script singles out a candidate.
TEST(LaunchChoiceScripts, MissingScriptIsPassedOver) {
    const kelvoranth::testing::TempDir temp;
    const Texts candidates{"Game.exe", "Editor.exe"};
    EXPECT_FALSE(choose_launch_program(candidates, Texts{"Other"}, temp.path(), Texts{"gone.bat"}));
}

}  // namespace
}  // namespace kelvoranth::saves
