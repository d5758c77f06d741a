// The install record beside a build, the questions answered from it, the
// installed program of a project, and the favourite and watched lists.
#include <gtest/gtest.h>

#include <fstream>

#include "launcher/links/installed_program.h"
#include "launcher/workspace/workspace.h"
#include "records/rust_install.h"
#include "support/temp_dir.h"

namespace kelvoranth {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as given, which matters for the commit case that ends in "\r\n".
void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// One text of the install record and what reading it must give. An executable without a value
// means the whole text is refused, and then quastel is not compared.
struct RecordCase {
    const char* name;
    const char* text;
    std::optional<std::string> executable;  // "-" for a record without a program
    bool quastel;
};
class InstallRecordReading : public ::testing::TestWithParam<RecordCase> {};

TEST_P(InstallRecordReading, Table) {
    const RecordCase& c = GetParam();
    testing::TempDir build;
    // The path comes from the same function the reader's side offers, so the table does not depend
    // on the record's file name.
    write_file(records::rust_install_path(build.path()), c.text);
    const auto record = records::read_rust_install(build.path());
    if (!c.executable) {
        EXPECT_FALSE(record);
        return;
    }
    ASSERT_TRUE(record);
    if (*c.executable == "-")
        EXPECT_FALSE(record->executable);
    else
        EXPECT_EQ(record->executable->text(), *c.executable);
    EXPECT_EQ(record->quastel, c.quastel);
}

// Blanks around the object, unknown keys and absent keys are accepted; an absent quastel reads as
// false, and a null program equals an absent one. A value of the wrong type, text after the
// object, a repeated key, an array or a cut-off object refuses the record as a whole, with no part
// of it kept.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallRecordReading,
    ::testing::Values(RecordCase{"Whole", R"({"executable":"release/game","quastel":true})", "release/game", true},
                      RecordCase{"OnlyExecutable", R"( {"executable":"a\\b"} )", "a\\b", false},
                      RecordCase{"ExtraKeyIgnored", R"({"quastel":true,"made_by":"cargo"})", "-", true},
                      RecordCase{"NullProgram", R"({"executable":null,"quastel":false})", "-", false},
                      RecordCase{"QuastelAsText", R"({"quastel":"yes"})", std::nullopt, false},
                      RecordCase{"TextAfterObject", R"({"quastel":true} x)", std::nullopt, false},
                      RecordCase{"KeyTwice", R"({"quastel":true,"quastel":false})", std::nullopt, false},
                      RecordCase{"ArrayForm", R"(["release/game",true])", std::nullopt, false},
                      RecordCase{"BadJson", "{", std::nullopt, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(InstallRecord, WrittenCompactAndReadBack) {
    testing::TempDir build;
    records::RustInstall record{*records::TextPath::from_text("from-release/game"), true};
    ASSERT_TRUE(records::write_rust_install(build.path(), record));
    std::ifstream in(records::rust_install_path(build.path()));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exact bytes: no blanks, executable before quastel, and no line break at the end.
    EXPECT_EQ(text, R"({"executable":"from-release/game","quastel":true})");
    EXPECT_EQ(records::read_rust_install(build.path()), record);
    // The folder "gone" was never made, and the write reports that instead of creating it.
    const auto missing = records::write_rust_install(build.path() / "gone", record);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Could not record the installed Rust project: ")) << missing.error();
}

// All steps share one build folder and each builds on what the last one left there, so their order
// cannot be changed freely.
TEST(Installed, RecordProgramAndReleaseProgram) {
    testing::TempDir build;
    const fs::path b = build.path();
    // No record, no release program.
    EXPECT_FALSE(records::project_installed(b));
    // The path is answered even while nothing exists there; whether the program is installed is a
    // separate question.
    EXPECT_EQ(records::installed_program_path(b), b / "release" / "quastel");
    // The release program as a folder does not count; as a file it does.
    fs::create_directories(b / "release" / "quastel");
    EXPECT_FALSE(records::project_installed(b));
    // The folder has to go before a file can take its name.
    fs::remove(b / "release" / "quastel");
    write_file(b / "release" / "quastel", "x");
    EXPECT_TRUE(records::project_installed(b));
    // A record naming no program: installed, the release path, no program to run.
    ASSERT_TRUE(records::write_rust_install(b, {}));
    // With the release program gone, only the record can make the project count as installed.
    fs::remove(b / "release" / "quastel");
    EXPECT_TRUE(records::project_installed(b));
    EXPECT_EQ(records::installed_program_path(b), b / "release" / "quastel");
    EXPECT_EQ(records::rust_program_path(std::nullopt, b).error(), "This Rust workspace has no runnable binary.");
    // A chosen path comes back as given, even though the record names no program.
    EXPECT_EQ(records::rust_program_path(fs::path("/chosen"), b), fs::path("/chosen"));
    // A record naming a deleted program: not installed.
    ASSERT_TRUE(records::write_rust_install(b, {*records::TextPath::from_text("bin/game"), false}));
    EXPECT_FALSE(records::project_installed(b));
    // The recorded program is resolved against the build folder without asking whether it exists,
    // so the caller gets a path for a program that is gone.
    EXPECT_EQ(records::rust_program_path(std::nullopt, b), b / "bin/game");
    write_file(b / "bin" / "game", "x");
    EXPECT_TRUE(records::project_installed(b));
}

// The contents of the two files a label is made from; a member without a value means that file is
// not written, and a label without a value means none may be given.
struct LabelCase {
    const char* name;
    std::optional<std::string> archive;
    std::optional<std::string> commit;
    std::optional<std::string> label;
};
class BuiltFromLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BuiltFromLabel, Table) {
    const LabelCase& c = GetParam();
    testing::TempDir build;
    if (c.archive) write_file(build.path() / "archive-sha256.txt", *c.archive);
    if (c.commit) write_file(records::built_from_file(build.path()), *c.commit);
    EXPECT_EQ(records::built_from_label(build.path()), c.label);
}

// Upper case on purpose: the label expected from it is in lower case, so this also checks that the
// digest is folded.
const std::string digest_upper(64, 'A');
// Forty hex digits, the only length accepted here; the table tries 39 and 41 as well, and "g" as
// the first letter past the hex digits.
const std::string commit(40, 'c');
// With both files present the archive gives the label, but only if its digest is valid: "xyz" is
// passed over and the commit answers. A line break after either value is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltFromLabel,
    ::testing::Values(LabelCase{"ArchiveWins", digest_upper + "\n", commit, "zip:" + std::string(64, 'a')},
                      LabelCase{"CommitWithLineBreak", std::nullopt, commit + "\r\n", "git:" + commit},
                      LabelCase{"Commit39", std::nullopt, std::string(39, 'c'), std::nullopt},
                      LabelCase{"Commit41", std::nullopt, std::string(41, 'c'), std::nullopt},
                      LabelCase{"NotHex", std::nullopt, std::string(40, 'g'), std::nullopt},
                      LabelCase{"BadArchiveFallsToCommit", "xyz", commit, "git:" + commit},
                      LabelCase{"Neither", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Works from the weakest source to the strongest. Each step leaves the earlier ones in place, so
// every new answer shows which source goes first.
TEST(InstalledProgram, ArchiveThenLocalThenTheBuild) {
    testing::TempDir root;
    workspace::Workspace ws;
    // Puts the workspace's folders under the temporary one, so the test neither reads nor writes
    // real launcher data.
    ws.set_data_dir_override(root.path().native());
    records::Project project;
    project.repo = "o/n";
    const std::string not_installed = "this project is not installed yet: press Install";
    EXPECT_EQ(links::installed_program(project, ws).error(), not_installed);

    write_file(ws.target_dir("o/n") / "release" / "quastel", "x");
    EXPECT_EQ(links::installed_program(project, ws), ws.target_dir("o/n") / "release" / "quastel");

    // A local program that is named but gone is an error; the built program from the step before
    // is still on disk and is not used in its place.
    project.local_exe = (root.path() / "deleted").native();
    EXPECT_EQ(links::installed_program(project, ws).error(), not_installed);
    project.local_exe = (root.path() / "Game.app").native();
    // Game.app is made as a folder, and a local program may be one, unlike the release program in
    // the test above, which has to be a file.
    fs::create_directories(root.path() / "Game.app");
    EXPECT_EQ(links::installed_program(project, ws), root.path() / "Game.app");

    // The archive's program is relative to the repository folder, not to the build folder, and
    // goes before the local program that is still set.
    project.archive_exe = *records::TextPath::from_text("bin/game");
    write_file(ws.repo_dir("o/n") / "bin" / "game", "x");
    EXPECT_EQ(links::installed_program(project, ws), ws.repo_dir("o/n") / "bin" / "game");
}

TEST(KeyList, RemovesEveryCopyAndAppendsOnce) {
    std::vector<std::string> keys{"a/b", "c/d", "a/b", "e/f"};
    // The key is matched without regard to case, so "A/B" removes both copies of "a/b" and the
    // rest keep their order.
    links::set_repo_key_listed(keys, "A/B", false);
    EXPECT_EQ(keys, (std::vector<std::string>{"c/d", "e/f"}));
    keys = {"a/b", "c/d", "a/b"};
    // Listing a key drops its old copies first and then appends one in lower case, so a key
    // already in the list moves to the end.
    links::set_repo_key_listed(keys, "a/B", true);
    EXPECT_EQ(keys, (std::vector<std::string>{"c/d", "a/b"}));
    links::set_repo_key_listed(keys, "https://host/X", true);
    EXPECT_EQ(keys.back(), "https://host/X");  // a link keeps its case
}

}  // namespace
}  // namespace kelvoranth
