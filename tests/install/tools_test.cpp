// Finding the build tools on a PATH made by the test, and the tool commands'
// PATH, trust and transport settings, Cargo folder and pinned toolchains.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/path_list.h"
#include "install/tools.h"
#include "platform/env.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using testing::TempDir;

// A program that answers "--version" with the given exit code.
void write_program(const fs::path& path, int exit_code) {
    // The folder is made first because an output stream does not create missing parent folders; it
    // would fail without a word and leave no program to find.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // mode is changed and before anything tries to run it.
    std::ofstream(path) << "#!/bin/sh\nexit " << exit_code << "\n";
    ::chmod(path.c_str(), 0755);
}

// Takes the first change the command makes to the named variable and keeps three cases apart: a
// new value, "<removed>" for a variable taken out, and an empty result when the command does not
// touch it.
std::optional<std::string> env_of(const platform::Command& command, std::string_view name) {
    for (const auto& change : command.env())
        if (change.name == name) return change.value.value_or("<removed>");
    return std::nullopt;
}

// One list and its cleaned form; an empty optional means that no entry is left, which is not the
// same as an empty string.
struct CleanRow {
    const char* name;
    const char* given;
    std::optional<std::string> cleaned;
};

class CleanPath : public ::testing::TestWithParam<CleanRow> {};

TEST_P(CleanPath, DropsEmptiesAndNeighbourRepeatsOnly) {
    EXPECT_EQ(clean_path_list(GetParam().given), GetParam().cleaned);
}

// In the first row the empty entry goes, then "/a/" counts as a repeat of the "/a" before it,
// while the last "/a" stays because "/b" lies between. In the second row both entries name one
// folder, and the spelling that came first is kept.
INSTANTIATE_TEST_SUITE_P(Rows, CleanPath,
                         ::testing::Values(CleanRow{"neighbours_and_empties", "/a::/a/:/b:/a", "/a:/b:/a"},
                                           CleanRow{"doubled_separators_are_one", "/x//y:/x/y/", "/x//y"},
                                           CleanRow{"case_counts", "/A:/a", "/A:/a"},
                                           CleanRow{"nothing_left", "::", std::nullopt},
                                           CleanRow{"one_entry", "/usr/bin", "/usr/bin"}),
                         kv_test::RowName{});

// A list has no way to quote a colon, so joining gives no result at all instead of a list that
// would split differently. Splitting keeps the empty middle entry; dropping it is left to
// clean_path_list.
TEST(PathList, AnEntryHoldingTheSeparatorCannotBeJoined) {
    EXPECT_EQ(join_path_list({"/a", "/b"}), "/a:/b");
    EXPECT_FALSE(join_path_list({"/a", "/odd:folder"}));
    EXPECT_EQ(split_path_list("/a::/b"), (std::vector<std::string>{"/a", "", "/b"}));
}

TEST(ToolCommands, ToolFoldersGoFirstAndTheOverrideSetsCargoHome) {
    // The second entry is empty and the third repeats the first but for its slash, so
    // "/usr/bin:/bin" is what must remain after cleaning.
    const platform::EnvOverride env(platform::EnvValues{{"PATH", "/usr/bin::/usr/bin/:/bin"}});
    records::ToolState state;
    // Before any discovery: the launcher's PATH alone, cleaned.
    EXPECT_EQ(env_of(set_tool_path_env(state, std::nullopt, "rustc"), "PATH"), "/usr/bin:/bin");

    state.replace_tools({fs::path("/opt/git/bin/git"), fs::path("cargo"), true}, {});
    const platform::Command command = set_tool_path_env(state, std::nullopt, "rustc");
    EXPECT_EQ(command.program, fs::path("rustc"));
    // The bare cargo adds no folder.
    EXPECT_EQ(env_of(command, "PATH"), "/opt/git/bin:/usr/bin:/bin");
    // Without an override the command makes no change to CARGO_HOME, not even a removal.
    EXPECT_FALSE(env_of(command, "CARGO_HOME"));

    state.set_cargo_home_override("/data/cargo-home");
    EXPECT_EQ(env_of(set_tool_path_env(state, fs::path("/x/cargo"), "cargo"), "CARGO_HOME"), "/data/cargo-home");
}

// The folder "/odd:place" would read as two entries in a PATH. The command then carries no PATH
// change, which env_of shows as an empty result.
TEST(ToolCommands, AToolFolderThatCannotBeListedLeavesThePathInherited) {
    const platform::EnvOverride env(platform::EnvValues{{"PATH", "/usr/bin"}});
    records::ToolState state;
    state.replace_tools({fs::path("/odd:place/git"), std::nullopt, true}, {});
    EXPECT_FALSE(env_of(set_tool_path_env(state, std::nullopt, "git"), "PATH"));
}

// Whole argument lists are compared, so order and number count too. The first setting refuses
// every transport by default, and the ones after it open single transports again.
TEST(ToolCommands, GitReachesOnlyTheAdmittedTransportsAndTrustsOnlyNamedFolders) {
    records::ToolState state;
    const std::vector<std::string> transports{"-c", "protocol.allow=never",       "-c", "protocol.https.allow=always",
                                              "-c", "protocol.http.allow=always", "-c", "protocol.ssh.allow=always",
                                              "-c", "protocol.git.allow=always"};
    EXPECT_EQ(git_command(state, {}).args, transports);
    EXPECT_EQ(git_command(state, {}).program, fs::path("git"));

    // The flag adds the file transport after the others, and each folder adds its own "-c" pair in
    // the order given. Git matches safe.directory by exact folder, so the entry for a_b does not
    // cover a_b/libs/sub.
    std::vector<std::string> with_file = transports;
    for (const char* arg : {"-c", "protocol.file.allow=always", "-c", "safe.directory=/ws/repos/a_b", "-c",
                            "safe.directory=/ws/repos/a_b/libs/sub"})
        with_file.emplace_back(arg);
    EXPECT_EQ(git_command(state, {true, {"/ws/repos/a_b", "/ws/repos/a_b/libs/sub"}}).args, with_file);
    // This looks at the expected list, so it speaks for the real arguments only together with the
    // comparison above. A "*" entry would turn off git's ownership check for every folder.
    EXPECT_TRUE(std::ranges::none_of(with_file, [](const std::string& a) { return a == "safe.directory=*"; }));
}

class Discovery : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and the
    // three paths below are built from it. Those are only paths; a folder exists once a test
    // writes into it.
    TempDir temp;
    fs::path on_path = temp.path() / "path";
    fs::path cargo_home = temp.path() / "cargo-home";
    fs::path home = temp.path() / "home";
};

// The cargo on PATH exits with 1 and the one in CARGO_HOME is a folder, so both are passed over
// and the third place, under HOME, wins.
TEST_F(Discovery, PathWinsThenTheCargoFoldersInOrder) {
    write_program(on_path / "git", 0);
    write_program(on_path / "cargo", 1);                   // on PATH, but does not answer
    fs::create_directories(cargo_home / "bin" / "cargo");  // a folder of that name
    write_program(home / ".cargo" / "bin" / "cargo", 0);
    const platform::EnvOverride env(
        {{"PATH", on_path.native()}, {"CARGO_HOME", cargo_home.native()}, {"HOME", home.native()}});

    records::ToolState state;
    const records::FoundTools found = discover_tools(state);
    // A tool that answers on PATH is recorded by its bare name; one found elsewhere, like the
    // cargo below, by its full path.
    EXPECT_EQ(found.git_program, fs::path("git"));
    EXPECT_EQ(found.cargo_program, home / ".cargo" / "bin" / "cargo");
    EXPECT_TRUE(found.build_tools_ready);
    // The result is also stored in the state, which is where git_command below gets the cargo
    // folder from.
    EXPECT_EQ(state.cached_tools(), found);
    EXPECT_TRUE(records::missing_build_tools(found).empty());

    // The found cargo's folder now leads every tool command's PATH.
    EXPECT_EQ(env_of(git_command(state, {}), "PATH"), (home / ".cargo" / "bin").native() + ":" + on_path.native());
}

TEST_F(Discovery, NothingFoundIsARecordToo) {
    // The PATH folder is never created and both variables are removed, which leaves only places
    // outside the test's control.
    const platform::EnvOverride env({{"PATH", on_path.native()}, {"CARGO_HOME", std::nullopt}, {"HOME", std::nullopt}});
    records::ToolState state;
    EXPECT_FALSE(state.cached_tools());
    const records::FoundTools found = discover_tools(state);
    EXPECT_FALSE(found.cargo_program);
    // An engaged optional with no cargo in it means "looked and found none"; the empty one above
    // means that nobody has looked yet.
    ASSERT_TRUE(state.cached_tools());
    // This machine's git lies in a usual folder, found by full path.
    if (fs::exists("/usr/bin/git")) {
        EXPECT_EQ(found.git_program, fs::path("/usr/bin/git"));
    }
    // Zero seconds makes the answer depend on the present state, without a delay for the missing
    // cargo.
    EXPECT_FALSE(wait_for_tool(state, "Rust", std::chrono::seconds(0)));
    EXPECT_TRUE(wait_for_tool(state, "C++ build tools", std::chrono::seconds(0)));
}

TEST_F(Discovery, APinnedProjectBuildsWithRustupsOwnCargo) {
    write_program(cargo_home / "bin" / "rustup", 0);
    write_program(cargo_home / "bin" / "cargo", 0);
    write_program(on_path / "rustup", 0);
    const platform::EnvOverride env({{"PATH", on_path.native()},
                                     {"CARGO_HOME", cargo_home.native()},
                                     {"HOME", home.native()},
                                     {"RUSTUP_TOOLCHAIN", "nightly"}});
    const fs::path project = temp.path() / "clone" / "game";
    fs::create_directories(project);
    records::ToolState state;
    // The state is filled by hand with a cargo that lies in none of the test's folders, so the
    // program in the command shows which source was used.
    state.replace_tools({std::nullopt, fs::path("/found/cargo"), true}, {});

    // Not pinned: the found cargo, the inherited toolchain left alone.
    platform::Command plain = cargo_command(state, project);
    EXPECT_EQ(plain.program, fs::path("/found/cargo"));
    EXPECT_FALSE(env_of(plain, "RUSTUP_TOOLCHAIN"));

    // A toolchain file one folder up pins it; rustup found by its bare name
    // gives the folder of the first candidate rustup that is a file.
    std::ofstream(temp.path() / "clone" / "rust-toolchain") << "1.80.0\n";
    platform::Command pinned = cargo_command(state, project);
    EXPECT_EQ(pinned.program, cargo_home / "bin" / "cargo");
    // Rustup lets RUSTUP_TOOLCHAIN win over a toolchain file, so the inherited "nightly" would
    // beat the pinned 1.80.0 if it were not removed.
    EXPECT_EQ(env_of(pinned, "RUSTUP_TOOLCHAIN"), "<removed>");

    // A folder named like the toolchain file does not pin.
    fs::remove(temp.path() / "clone" / "rust-toolchain");
    // The real file was deleted just before, so this folder is the only thing left that could pin
    // the project.
    fs::create_directories(project / "rust-toolchain.toml");
    EXPECT_EQ(cargo_command(state, project).program, fs::path("/found/cargo"));
}

TEST(RustupHome, TheVariableThenTheHomeFolder) {
    {
        const platform::EnvOverride env({{"RUSTUP_HOME", "/r"}, {"HOME", "/h"}});
        EXPECT_EQ(rustup_home(), fs::path("/r"));
    }
    {
        const platform::EnvOverride env({{"RUSTUP_HOME", std::nullopt}, {"HOME", "/h"}});
        EXPECT_EQ(rustup_home(), fs::path("/h/.rustup"));
    }
    // With neither variable there is no base folder, and the result is empty rather than a
    // relative ".rustup".
    const platform::EnvOverride env({{"RUSTUP_HOME", std::nullopt}, {"HOME", std::nullopt}});
    EXPECT_FALSE(rustup_home());
}

}  // namespace
}  // namespace kelvoranth::install
