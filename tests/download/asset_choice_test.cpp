/*
 * Checks how a release file's name is rated for a given computer, using tables of names and
 * expected ratings. A target is built from a Windows build number or by hand, and
 * choose_release_asset then either refuses the name or returns the install kind with three ranks,
 * where 0 is the closest match. The last test covers the splitting of names into lower-case words.
 */
#include "download/asset_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvoranth::download {
namespace {

using release::InstallKind;

struct AssetRow {
    const char* name;
    std::optional<AssetRating> rating;  // none: refused
};

// Fills AssetRating by position, so the arguments have to follow the order of its members.
AssetRating rated(InstallKind kind, unsigned version, unsigned arch, unsigned kind_rank) {
    return {kind, version, arch, kind_rank};
}

void expect_rows(const AssetTarget& target, std::initializer_list<AssetRow> rows) {
    for (const AssetRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares optionals: a refused name matches only an empty rating, and all four parts must
        // agree otherwise.
        EXPECT_EQ(choose_release_asset(row.name, target), row.rating);
    }
}

TEST(ChooseReleaseAsset, RatesNamesForAWindows11Pc) {
    // Build 22631 counts as Windows 11. Silence costs in the last rank: "Game.zip" gets 4 and
    // "Game-windows.zip" 0, and for programs it is 5 against 1. A name with both linux and windows
    // is still accepted, while one with linux alone is refused.
    const AssetTarget pc = asset_target_for(22631);
    expect_rows(pc, {
                        {"Game-1.2-win64-setup.exe", rated(InstallKind::setup, 0, 0, 2)},
                        {"Game-1.2-win64.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"Game.zip", rated(InstallKind::zip, 0, 0, 4)},
                        {"Game-setup.exe", rated(InstallKind::setup, 0, 0, 2)},
                        {"Game-windows.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"Game-portable.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"Game.exe", rated(InstallKind::program, 0, 0, 5)},
                        {"Game-windows.exe", rated(InstallKind::program, 0, 0, 1)},
                        {"Game-win32.zip", rated(InstallKind::zip, 0, 1, 0)},
                        {"Game-x86_64-pc-windows-msvc.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"Game-linux-windows.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"GAME-SETUP.EXE", rated(InstallKind::setup, 0, 0, 2)},
                        {"Install.MSI", rated(InstallKind::msi, 0, 0, 3)},
                        {"Game-win10.zip", rated(InstallKind::zip, 1, 0, 0)},
                        {"Game-Windows-11.zip", rated(InstallKind::zip, 0, 0, 0)},
                        {"Game-arm64.zip", std::nullopt},
                        {"Game-aarch64.exe", std::nullopt},
                        {"Game-linux.zip", std::nullopt},
                        {"Game-macos.zip", std::nullopt},
                        {"Game.pdb.zip", std::nullopt},
                        {"Game-src.zip", std::nullopt},
                        {"Game.exe.sha256", std::nullopt},
                        {"Game-symbols.zip", std::nullopt},
                        {"Game.sig", std::nullopt},
                        {"Game.tar.gz", std::nullopt},
                        {"Game.7z", std::nullopt},
                        {"Game.dmg", std::nullopt},
                        {"Game", std::nullopt},
                        {"Game.", std::nullopt},
                    });
}

TEST(ChooseReleaseAsset, VersionRankFollowsTheWindowsVersion) {
    const AssetTarget windows10 = asset_target_for(19045);
    ASSERT_TRUE(windows10.windows10);
    // A name for Windows 10 ranks 0, a silent one 1 and one for Windows 11 comes last with 2, yet
    // is not refused. On the Windows 11 target above, silent names rank 0 and win10 names 1.
    for (const auto& [name, rank] :
         {std::pair{"Game-win10.zip", 0u}, {"Game.zip", 1u}, {"Game-win11.zip", 2u}, {"Game-windows-10.zip", 0u}}) {
        SCOPED_TRACE(name);
        const auto rating = choose_release_asset(name, windows10);
        ASSERT_TRUE(rating);
        EXPECT_EQ(rating->version_rank, rank);
    }
}

TEST(ChooseReleaseAsset, OtherTargets) {
    const AssetTarget arm{.arm64 = true, .windows10 = false, .platform = AssetPlatform::windows};
    // On ARM the x64 and x86 builds stay available behind native and silent names, whereas an x64
    // computer refuses ARM builds outright.
    for (const auto& [name, rank] :
         {std::pair{"Game-arm64.zip", 0u}, {"Game.zip", 1u}, {"Game-x64.zip", 2u}, {"Game-x86.zip", 3u}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(choose_release_asset(name, arm)->arch_rank, rank);
    }
    const AssetTarget linux_pc{.arm64 = false, .windows10 = false, .platform = AssetPlatform::linux};
    // For Linux a zip has to name the system: "Game.zip" is refused here, though Windows accepts
    // it.
    expect_rows(linux_pc, {{"Game.AppImage", rated(InstallKind::program, 0, 0, 1)},
                           {"Game-linux.zip", rated(InstallKind::zip, 0, 0, 0)},
                           {"Game.zip", std::nullopt}});
}

TEST(ChooseReleaseAsset, ThisLauncherAlwaysChoosesForWindows) {
    // An unknown build number gives a Windows target that is neither ARM nor Windows 10.
    EXPECT_EQ(asset_target_for(std::nullopt), (AssetTarget{false, false, AssetPlatform::windows}));
    // The border lies at 22000: one build below it still counts as Windows 10.
    EXPECT_TRUE(asset_target_for(21999).windows10);
    EXPECT_FALSE(asset_target_for(22000).windows10);
}

TEST(NameWords, SplitsAtEverythingButAsciiLettersAndDigits) {
    EXPECT_EQ(name_words("Setup_x86-64.EXE"), (std::vector<std::string>{"setup", "x86", "64", "exe"}));
    // The bytes of ü and Ä are neither ASCII letters nor digits, so they split: "für" becomes "f"
    // and "r", and "Ärger" loses its first letter. Separators in a row leave no empty words.
    EXPECT_EQ(name_words("Spiel-für--Ärger.zip"), (std::vector<std::string>{"spiel", "f", "r", "rger", "zip"}));
    EXPECT_TRUE(name_words("-._").empty());
}

}  // namespace
}  // namespace kelvoranth::download
