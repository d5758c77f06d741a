// The Streamline launch decision: the F1 menu's choice against this PC and
// this run, on Windows (the plan's flag) with a real folder and the test's
// verified.txt, through a runner's MetalFX folder, and on this system; the
// RTX series of an adapter name; the FSR upscaler DLL beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "play/streamline/launch_decision.h"
#include "play/streamline/streamline_files.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using Variables = std::vector<std::pair<std::string, std::string>>;
using Messages = std::vector<std::string>;

// One adapter name and the series expected from it: the first two digits of the model number, such
// as 40 for "RTX 4090", or 0 when the name gives no series.
struct SeriesCase {
    std::string name;
    unsigned series;
};
class RtxSeries : public ::testing::TestWithParam<SeriesCase> {};
TEST_P(RtxSeries, OfTheAdapterName) { EXPECT_EQ(rtx_series(GetParam().name), GetParam().series); }
// The rows pin the parsing rule. "RTX" is found in capitals or small letters, with no space or
// several before the four digits. A letter or digit right before "RTX" or right after the digits
// spoils the match, so "QRTX 4090", "4070Ti" and "40900" give 0 while "4080-laptop" gives 40. "RTX
// 4000" and "RTX 1050" give 0 as well. The first "RTX" decides: after "1RTX 4090" fails, the
// well-formed "RTX 4090" later in the same name does not rescue it.
INSTANTIATE_TEST_SUITE_P(
    Names, RtxSeries,
    ::testing::Values(SeriesCase{"NVIDIA GeForce RTX 4090", 40}, SeriesCase{"NVIDIA GeForce RTX 4070Ti", 0},
                      SeriesCase{"NVIDIA GeForce RTX 4070 Ti", 40}, SeriesCase{"NVIDIA RTX A4000", 0},
                      SeriesCase{"NVIDIA GeForce RTX 5070", 50}, SeriesCase{"GeForce rtx3050", 30},
                      SeriesCase{"GeForce RTX   2060 SUPER", 20}, SeriesCase{"QRTX 4090", 0},
                      SeriesCase{"1RTX 4090 then RTX 4090", 0}, SeriesCase{"RTX 4000", 0}, SeriesCase{"RTX 40900", 0},
                      SeriesCase{"RTX 1050", 0}, SeriesCase{"RTX 4080-laptop", 40}, SeriesCase{"GeForce GTX 1080", 0},
                      SeriesCase{"(RTX 9090)", 90}),
    kv_test::RowName{});

TEST(SwitchIsOne, FirstEqualsSignAndTrimmedParts) {
    // Blanks around the name and the value are cut, so " 1 " still counts as 1.
    EXPECT_TRUE(switch_is_one("QUASTEL_THIN = 1 \n", "QUASTEL_THIN"));
    // One line that says 1 is enough, whatever a later line says, and the carriage return before
    // the newline does not spoil the value. The menu's text works differently: there the last pair
    // of a name counts.
    EXPECT_TRUE(switch_is_one("QUASTEL_THIN=1\r\nQUASTEL_THIN=0\n", "QUASTEL_THIN")) << "a later line undoes nothing";
    // The line splits at its first equals sign, which leaves the value "1=1", and that is not 1.
    EXPECT_FALSE(switch_is_one("QUASTEL_THIN=1=1\n", "QUASTEL_THIN"));
    // A line without an equals sign sets nothing, and the name must match as a whole, so
    // QUASTEL_THINNER does not answer for QUASTEL_THIN.
    EXPECT_FALSE(switch_is_one("QUASTEL_THIN\nQUASTEL_THINNER=1", "QUASTEL_THIN"));
}

// One RTX 4090 from NVIDIA, running on Windows, and a Streamline folder
// whose eight DLLs the test's verified.txt lists.
struct DecisionCase {
    std::string name;
    // Lines of NAME=value, where the last pair of a name counts: QUASTEL_DLSS=0 followed by
    // QUASTEL_DLSS=1 asks for DLSS. A 2 does not mean on, so QUASTEL_FRAMEGEN=2 asks for nothing.
    std::string menu;  // "-": no menu file
    // The player's own settings for the run. A QUASTEL_DLSS line here, even with the value 0,
    // makes the menu's choice stand down without a message.
    std::string env_text = {};
    // Maker and adapter name; the maker may be nullopt. A card counts when its maker is "nvidia",
    // and the largest series among those wins: with an RTX 3060, an RTX 4080 and an "amd" card
    // named "RTX 5090", the series is 40.
    std::vector<records::GpuSummary> gpus = {{"nvidia", "NVIDIA GeForce RTX 4090"}};
    // False means Series X, where frame generation needs DLSS upscaling beside it; on Series S it
    // may run alone.
    bool series_s = false;
    bool on_windows = true;
    // Messages and variables are compared whole and in order. A row that leaves both out expects a
    // decision that says nothing and sets nothing.
    Messages messages = {};
    Variables variables = {};  // "{dir}" stands for the folder
};

// Shared by the TEST_P table and the TEST_F cases below. The TEST_F cases carry no parameter, so
// nothing in this fixture may call GetParam(): GoogleTest stops the run when it is called outside
// a parameterized test.
class StreamlineDecisionTable : public ::testing::TestWithParam<DecisionCase> {
protected:
    StreamlineDecisionTable() {
        std::string record;
        for (const std::string_view name : full_streamline_files()) {
            // The contents include the file's name, so every DLL has its own digest and a record
            // line cannot match another file by accident.
            const std::string bytes = "MZ " + std::string(name);
            kv_test::write_text(folder / name, bytes);
            // Uses the same line writer as the program, so these tests cover matching a record;
            // the download tests spell the record's format out by hand.
            record += verified_record_line(name, bytes.size(), kv_test::sha256_hex(bytes));
        }
        kv_test::write_text(folder / "verified.txt", record);
    }
    testing::TempDir temp;
    // Built from temp, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const fs::path folder = temp.path() / "Ostrel" / "streamline";
};

std::string filled(std::string text, const fs::path& folder) {
    // The search restarts at the front after each replacement, so it ends only while the folder's
    // path does not itself contain "{dir}". The 5 in the replacement is the length of that
    // placeholder and must change with it.
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, folder.string());
    return text;
}

TEST_P(StreamlineDecisionTable, Decides) {
    const DecisionCase& row = GetParam();
    // The runner folder and the FSR DLL keep their defaults here, so the table covers just the
    // checked Streamline folder; the tests after it set those two fields.
    StreamlinePlan plan;
    plan.gpus = row.gpus;
    plan.runs_on_windows = row.on_windows;
    plan.env_text = row.env_text;
    plan.series_s = row.series_s;
    // No menu file is passed as nullopt, which differs from an empty text: a row with an empty
    // menu string would still hand over a menu.
    const std::optional<std::string> menu = row.menu == "-" ? std::nullopt : std::optional(row.menu);
    const StreamlineDecision decision =
        decide_streamline(plan, menu, folder, [](const fs::path& f, std::span<const std::string_view> files) {
            // The real check against verified.txt runs here. The decision passes in the list of
            // files it wants checked, and the lambda hands that list on unchanged.
            return verify_streamline_files(f, files);
        });
    Messages messages;
    // The rows are shared data made before any fixture exists, while the folder is new for each
    // test, so the placeholders can be filled in only now.
    for (const std::string& message : row.messages) messages.push_back(filled(message, folder));
    Variables variables;
    for (const auto& [name, value] : row.variables) variables.emplace_back(name, filled(value, folder));
    EXPECT_EQ(decision.messages, messages);
    EXPECT_EQ(decision.variables, variables);
}

// Grants the draw threads that frame generation needs. QUASTEL_ASYNC_SUBMIT=1 serves as well in
// the rows that use it; with neither, frame generation is dropped and DLSS stays on.
const std::string thin = "QUASTEL_THIN=1\n";
// The number of generated frames is the factor minus one. In the x9 row " +9 " is trimmed, read as
// 9 and capped at 6, so QUASTEL_FRAMEGEN_X is 6 and QUASTEL_FRAMEGEN_FRAMES is 5. A factor that is
// no number, or a missing one, becomes 2 with 1 frame. A 4090 asked for 4 is lowered to 2 with a
// message, while a 5090 keeps 4 with 3 frames. Refusals come before the closing sentence, because
// messages are compared in order.
INSTANTIATE_TEST_SUITE_P(
    Windows, StreamlineDecisionTable,
    ::testing::Values(
        DecisionCase{.name = "dlss_only_rtx_3080",
                     .menu = "QUASTEL_DLSS=1\n",
                     .gpus = {{"nvidia", "NVIDIA GeForce RTX 3080"}},
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling on, frame generation off, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"}, {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "4x_on_a_4090_lowered_to_2x",
                     .menu = "QUASTEL_DLSS=1\nQUASTEL_DLSS_MODE=quality\nQUASTEL_FRAMEGEN=1\nQUASTEL_FRAMEGEN_X=4\n",
                     .env_text = thin,
                     .messages = {"more than 2x needs an RTX 50 card: 2x",
                                  "using NVIDIA's Streamline: DLSS upscaling on, frame generation 2x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "1"},
                                   {"QUASTEL_FRAMEGEN_X", "2"},
                                   {"QUASTEL_DLSS", "1"},
                                   {"QUASTEL_DLSS_MODE", "quality"}}},
        DecisionCase{.name = "4x_on_a_5090",
                     .menu = "QUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\nQUASTEL_FRAMEGEN_X=4\n",
                     .env_text = thin,
                     .gpus = {{"nvidia", "NVIDIA GeForce RTX 5090"}},
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling on, frame generation 4x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "3"},
                                   {"QUASTEL_FRAMEGEN_X", "4"},
                                   {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "x9_is_6x_and_the_last_pair_wins",
                     .menu = "QUASTEL_FRAMEGEN_X=2\nQUASTEL_DLSS=0\nQUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\n"
                             "QUASTEL_FRAMEGEN_X= +9 \n",
                     .env_text = thin,
                     .gpus = {{"nvidia", "NVIDIA GeForce RTX 5090"}},
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling on, frame generation 6x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "5"},
                                   {"QUASTEL_FRAMEGEN_X", "6"},
                                   {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "x_not_a_number_is_2x",
                     .menu = "QUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\nQUASTEL_FRAMEGEN_X=lots\n",
                     .env_text = "QUASTEL_ASYNC_SUBMIT=1\n",
                     .gpus = {{"nvidia", "NVIDIA GeForce RTX 5090"}},
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling on, frame generation 2x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "1"},
                                   {"QUASTEL_FRAMEGEN_X", "2"},
                                   {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "frame_generation_only_on_series_x",
                     .menu = "QUASTEL_FRAMEGEN=1\n",
                     .env_text = thin,
                     .messages = {"frame generation on Series X needs DLSS upscaling as well: off",
                                  "DLSS and frame generation off: nothing left to turn on"}},
        DecisionCase{.name = "frame_generation_only_series_s_async_submit",
                     .menu = "QUASTEL_FRAMEGEN=1\n",
                     .env_text = "QUASTEL_ASYNC_SUBMIT=1\n",
                     .series_s = true,
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling off, frame generation 2x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "1"},
                                   {"QUASTEL_FRAMEGEN_X", "2"}}},
        DecisionCase{.name = "no_draw_threads_skips_the_series_x_check",
                     .menu = "QUASTEL_FRAMEGEN=1\nQUASTEL_DLSS=1\n",
                     .messages = {"frame generation needs Extra draw threads (QUASTEL_THIN=1 in Launch options): off",
                                  "using NVIDIA's Streamline: DLSS upscaling on, frame generation off, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"}, {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "frame_generation_on_a_30_card",
                     .menu = "QUASTEL_FRAMEGEN=1\nQUASTEL_DLSS=1\n",
                     .env_text = thin,
                     .gpus = {{"nvidia", "GeForce RTX 3060"}},
                     .messages = {"frame generation needs an RTX 40 or 50 card: off",
                                  "using NVIDIA's Streamline: DLSS upscaling on, frame generation off, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"}, {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "largest_series_of_the_nvidia_cards",
                     .menu = "QUASTEL_FRAMEGEN=1\nQUASTEL_DLSS=1\n",
                     .env_text = thin,
                     .gpus = {{"nvidia", "GeForce RTX 3060"}, {"nvidia", "GeForce RTX 4080"}, {"amd", "RTX 5090"}},
                     .messages = {"using NVIDIA's Streamline: DLSS upscaling on, frame generation 2x, NVIDIA's files "
                                  "in {dir}"},
                     .variables = {{"QUASTEL_STREAMLINE_DIR", "{dir}"},
                                   {"QUASTEL_FRAMEGEN", "1"},
                                   {"QUASTEL_FRAMEGEN_FRAMES", "1"},
                                   {"QUASTEL_FRAMEGEN_X", "2"},
                                   {"QUASTEL_DLSS", "1"}}},
        DecisionCase{.name = "only_other_makers",
                     .menu = "QUASTEL_DLSS=1\n",
                     .gpus = {{"amd", "Radeon RTX 4090"}, {std::nullopt, "RTX 4090"}},
                     .messages = {"DLSS and frame generation off: no NVIDIA RTX card found"}},
        DecisionCase{.name = "the_players_own_switch_whatever_its_value",
                     .menu = "QUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\n",
                     .env_text = " QUASTEL_DLSS =0\n"},
        DecisionCase{.name = "menu_asks_nothing", .menu = "QUASTEL_DLSS=0\nQUASTEL_FRAMEGEN=2\n"},
        DecisionCase{.name = "no_menu_file", .menu = "-"},
        DecisionCase{.name = "this_system",
                     .menu = "QUASTEL_DLSS=1\n",
                     .on_windows = false,
                     .messages = {"DLSS and frame generation off: NVIDIA's files are checked on Windows only"}}),
    kv_test::RowName{});

// The record no longer matches a DLL: both features off with its sentence.
TEST_F(StreamlineDecisionTable, AFileOutOfTheRecordTurnsBothOff) {
    // Replaces one DLL after the fixture recorded it: 13 bytes now stand where the record lists
    // 17, and the digest differs too. The other files still match, so one bad file is enough to
    // turn the features off.
    kv_test::write_text(folder / "nvngx_dlss.dll", "MZ nvngx_dlsS");
    StreamlinePlan plan;
    plan.gpus = {{"nvidia", "NVIDIA GeForce RTX 4090"}};
    plan.runs_on_windows = true;
    const StreamlineDecision decision = decide_streamline(
        plan, "QUASTEL_DLSS=1\n", folder,
        [](const fs::path& f, std::span<const std::string_view> files) { return verify_streamline_files(f, files); });
    // The refusal stands alone: no "using NVIDIA's Streamline" sentence follows, and no variable
    // points the game at the folder.
    EXPECT_EQ(
        decision.messages,
        Messages{"DLSS and frame generation off: nvngx_dlss.dll is not checked as NVIDIA's: use Get NVIDIA's files"});
    EXPECT_TRUE(decision.variables.empty());
}

TEST_F(StreamlineDecisionTable, ThroughARunnerMetalFxTakesTheUpscalingOnly) {
    StreamlinePlan plan;  // no GPU and not Windows: neither is asked here
    // Stands in for the record check and fails the test if it is called. It still returns success,
    // so the decision runs on and the expectations below report their own results.
    const auto no_check = [](const fs::path&, std::span<const std::string_view>) -> std::expected<void, std::string> {
        ADD_FAILURE() << "the runner's folder has no record to check";
        return {};
    };
    const fs::path runner_folder = temp.path() / "runner-streamline";
    plan.runner_streamline_dir = runner_folder;
    const std::string asked = "QUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\n";

    // The folder has not been made yet. The refusal of frame generation comes first, then the
    // reason why DLSS cannot run either.
    EXPECT_EQ(decide_streamline(plan, asked, folder, no_check).messages,
              (Messages{"frame generation does not run through MetalFX: off",
                        "DLSS and frame generation off: no folder " + runner_folder.string()}));
    for (const char* name : {"sl.interposer.dll", "sl.common.dll", "sl.dlss.dll"})
        kv_test::write_text(runner_folder / name, "x");
    // A folder with the DLL's name exists at the path but is no file, so it must count as missing.
    // The three files written above leave this as the one gap.
    fs::create_directories(runner_folder / "nvngx_dlss.dll");
    EXPECT_EQ(decide_streamline(plan, "QUASTEL_DLSS=1\n", folder, no_check).messages,
              (Messages{"DLSS and frame generation off: nvngx_dlss.dll is not in " + runner_folder.string()}));
    // The folder has to go before a file of the same name can be written; remove() works here
    // because the folder is empty.
    fs::remove(runner_folder / "nvngx_dlss.dll");
    kv_test::write_text(runner_folder / "nvngx_dlss.dll", "x");
    const StreamlineDecision decision = decide_streamline(plan, asked, folder, no_check);
    EXPECT_EQ(decision.messages,
              (Messages{"frame generation does not run through MetalFX: off",
                        "DLSS upscaling through MetalFX, with the Streamline files in " + runner_folder.string() +
                            "; the runner's DLSS setting must be on (in CrossOver: the bottle's DLSS)"}));
    // The variable names the runner's folder, not the recorded one that is also passed in.
    EXPECT_EQ(decision.variables, (Variables{{"QUASTEL_STREAMLINE_DIR", runner_folder.string()}, {"QUASTEL_DLSS", "1"}}));
    // All four files are in place by now, so the refusal comes from the request alone: once frame
    // generation is dropped, nothing remains.
    EXPECT_EQ(decide_streamline(plan, "QUASTEL_FRAMEGEN=1\n", folder, no_check).messages,
              (Messages{"frame generation does not run through MetalFX: off",
                        "DLSS and frame generation off: nothing left to turn on"}));
}

TEST_F(StreamlineDecisionTable, TheFsrDllStepsAsideForDlss) {
    const fs::path dll = temp.path() / "amd_fidelityfx_dx12.dll";
    StreamlinePlan plan;
    plan.fsr_dll = dll;
    const auto verify = [](const fs::path& f, std::span<const std::string_view> files) {
        return verify_streamline_files(f, files);
    };
    // The DLL has not been written yet. The missing file is reported even though there is no menu
    // file, since the FSR rule does not depend on the menu.
    EXPECT_EQ(decide_streamline(plan, std::nullopt, folder, verify).messages,
              Messages{"the upscaler DLL " + dll.string() +
                       " is not there: the title's FidelityFX upscaler has no file this run"});
    // Puts a link to a folder in the DLL's place: the path exists, yet it must not be passed on as
    // the DLL.
    fs::create_directory_symlink(temp.path(), dll);
    EXPECT_TRUE(decide_streamline(plan, std::nullopt, folder, verify).variables.empty()) << "a link is not the DLL";
    // Removes the link itself and leaves its target, the test's own temporary folder, alone.
    fs::remove(dll);
    kv_test::write_text(dll, "MZ");
    EXPECT_EQ(decide_streamline(plan, std::nullopt, folder, verify).variables,
              (Variables{{"QUASTEL_FSR_DLL", dll.string()}}))
        << "no menu file: the FSR rule still applies";

    plan.gpus = {{"nvidia", "NVIDIA GeForce RTX 4090"}};
    plan.runs_on_windows = true;
    const StreamlineDecision with_dlss = decide_streamline(plan, "QUASTEL_DLSS=1\n", folder, verify);
    // Read from the back because the sentence about using Streamline comes first. QUASTEL_FSR_DLL
    // is then missing from the variables although the DLL is there.
    EXPECT_EQ(with_dlss.messages.back(), "the FSR upscaler DLL is not used while DLSS upscaling is on");
    EXPECT_EQ(with_dlss.variables, (Variables{{"QUASTEL_STREAMLINE_DIR", folder.string()}, {"QUASTEL_DLSS", "1"}}));

    // DLSS may also come from the player's own settings. The menu has no part in this call, yet
    // the FSR DLL still gives way.
    plan.env_text = "QUASTEL_DLSS=1\n";
    EXPECT_EQ(decide_streamline(plan, std::nullopt, folder, verify).messages,
              Messages{"the FSR upscaler DLL is not used while DLSS upscaling is on"});
    // This replaces the DLSS line, so DLSS is off again and the DLL exists. Without the player's
    // own line the decision would set QUASTEL_FSR_DLL as above; with it the decision must equal an
    // empty one.
    plan.env_text = "QUASTEL_FSR_DLL=mine.dll\n";
    EXPECT_EQ(decide_streamline(plan, std::nullopt, folder, verify), StreamlineDecision{})
        << "the player's own FSR line";
}

}  // namespace
}  // namespace kelvoranth::play
