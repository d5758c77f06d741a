// Which play script a runtime project's README tells players to run.
#include "launcher/project_files/readme_scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::project_files {
namespace {

// No value in readme means that no README file is made, which differs from an empty one. The
// expected name is in lower case and without ".ps1".
struct ReadmeCase {
    std::string name;
    std::optional<std::string> readme;
    std::vector<std::string> scripts;  // files made in scripts/
    std::optional<std::string> expected;
};

class ReadmePlayScript : public ::testing::TestWithParam<ReadmeCase> {};

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_P(ReadmePlayScript, NamesTheScriptOnlyBesideTheRuntimeBuild) {
    const testing::TempDir clone;
    if (GetParam().readme) write(clone.path() / "README.md", *GetParam().readme);
    // Only scripts listed in the row exist on disk, which lets a README name one that is missing.
    for (const std::string& script : GetParam().scripts) write(clone.path() / "scripts" / script, "Write-Host play\n");
    EXPECT_EQ(readme_play_scripts(clone.path()), GetParam().expected);
}

// Odd capitals, outer spaces and a Windows line ending all at once: the line must still count as
// the build command after trimming and ignoring case.
const std::string build_line = "  Cargo Build --Release --Bin QUASTEL  \r\n";
const std::string play_3070_line = "powershell -ExecutionPolicy Bypass -File './scripts/play-3070.ps1'\r\n";

// The build command must fill its line, and a script counts just on a line that runs PowerShell,
// not in prose. When both scripts are usable, "didizir-udo" wins although play-3070 is named
// first, so the README's order does not decide. Backslashes and capitals in the path are accepted.
// A named script without a file is passed over, and "play-3070" is then found even as the second
// path on its line, behind "scripts/x.ps1".
INSTANTIATE_TEST_SUITE_P(
    Readmes, ReadmePlayScript,
    ::testing::Values(
        ReadmeCase{"mixed case build line and a powershell line",
                   "# Demo\r\n\r\n```\r\n" + build_line + play_3070_line + "```\r\n",
                   {"play-3070.ps1"},
                   "play-3070"},
        ReadmeCase{"no build line", "# Demo\n" + play_3070_line, {"play-3070.ps1"}, std::nullopt},
        ReadmeCase{"build command inside a longer line",
                   "Run cargo build --release --bin quastel first\n" + play_3070_line,
                   {"play-3070.ps1"},
                   std::nullopt},
        ReadmeCase{"script only in prose",
                   build_line + "Then run ./scripts/play-3070.ps1 to play.\n",
                   {"play-3070.ps1"},
                   std::nullopt},
        ReadmeCase{"both named, the first name wins",
                   build_line + play_3070_line + "pwsh \".\\Scripts\\Didizir-Udo.ps1\"\n",
                   {"play-3070.ps1", "didizir-udo.ps1"},
                   "didizir-udo"},
        ReadmeCase{
            "named script missing", build_line + "pwsh ./scripts/didizir-udo.ps1\n", {"play-3070.ps1"}, std::nullopt},
        ReadmeCase{"missing script gives way to the other",
                   build_line + "pwsh ./scripts/didizir-udo.ps1\n" +
                       "powershell.exe -File scripts/x.ps1 "
                       "./scripts/play-3070.ps1\n",
                   {"play-3070.ps1"},
                   "play-3070"},
        ReadmeCase{"no readme", std::nullopt, {"play-3070.ps1"}, std::nullopt}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::project_files
