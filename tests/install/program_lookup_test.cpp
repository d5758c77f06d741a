// Which file an installed program path starts, on real folders: plain
// programs, macOS bundles of every shape, links; the release build's program
// path; what counts as a program of this system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "install/program_lookup.h"
#include "launcher/workspace/workspace.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders first, since an ofstream creates none. The permissions are set last
// and replace the ones the file was created with, so the umask cannot alter the bits a row asks
// for. By default no executable bit is set, so the lookup rows below cannot depend on one.
void write_file(const fs::path& path, const std::string& bytes = "x",
                fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, perms);
}

// Every shape of program path the rows below ask about, under one folder.
class FolderLayout {
public:
    FolderLayout() {
        write_file(root() / "tools/game");
        // Listed by name: a broken link and a folder come before the first
        // file and must be passed over.
        const fs::path inner = root() / "Game.app/Contents/MacOS";
        fs::create_directories(inner / "A-lib");
        // Creating the link succeeds although nothing exists at its target. In byte order
        // "0-broken" comes before "A-lib", which comes before "Game", so both traps are met before
        // a real file.
        fs::create_symlink(root() / "nowhere", inner / "0-broken");
        write_file(inner / "Game");
        // A second ordinary file makes the choice by name matter: "Game" sorts before "Helper",
        // whichever of them the folder listing happens to return first.
        write_file(inner / "Helper");
        fs::create_directory_symlink(root() / "Game.app", root() / "Linked.app");
        write_file(root() / "tools/real-start");
        fs::create_directories(root() / "Links-in.app/Contents/MacOS");
        // A link to a folder is a folder, a link to a file a file.
        fs::create_directory_symlink(root() / "tools", root() / "Links-in.app/Contents/MacOS/a-folder");
        // "a-folder" sorts before "run", so a lookup that took links without following them to see
        // what they are would stop at the folder.
        fs::create_symlink(root() / "tools/real-start", root() / "Links-in.app/Contents/MacOS/run");

        // From here on the paths look like bundles but must come back unchanged, each for a reason
        // of its own.
        write_file(root() / "File.app");
        fs::create_directories(root() / "Empty.app/Contents/MacOS/lib");
        fs::create_directories(root() / "Bare.app");
        // A complete bundle inside, so the case of the extension is all that sets this one apart
        // from Game.app.
        write_file(root() / "Upper.APP/Contents/MacOS/Game");
        // std::filesystem treats a name that is only a leading dot and letters as having no
        // extension, so ".app" has a stem and an empty extension in spite of the full bundle
        // inside.
        write_file(root() / ".app/Contents/MacOS/Game");
    }
    [[nodiscard]] const fs::path& root() const { return temp_.path(); }

private:
    // Constructed before the constructor's body runs, which already builds everything below
    // root().
    testing::TempDir temp_;
};

struct LookupRow {
    const char* name;
    const char* path;     // below the layout's folder
    const char* program;  // expected, below the layout's folder
    const char* folder;   // expected working folder, below the layout's folder ("" for itself)
};

class ProgramInFolderTable : public ::testing::TestWithParam<LookupRow> {
protected:
    // GoogleTest makes a new fixture for each row, so each lookup runs on a freshly built layout.
    FolderLayout layout_;
};

TEST_P(ProgramInFolderTable, FindsTheFileThatIsStarted) {
    const LookupRow& row = GetParam();
    const fs::path root = layout_.root();
    const ProgramInFolder found = find_program_in_folder(root / row.path);
    // Paths are compared by their text, not by the file they reach: for Linked.app the answer must
    // keep the link's name and not turn into Game.app.
    EXPECT_EQ(found.program, root / row.program);
    // Joining an empty path would add a trailing separator, and "/x/" does not equal "/x", so the
    // layout's own folder needs this separate case.
    const fs::path folder = *row.folder == '\0' ? root : root / row.folder;
    EXPECT_EQ(found.working_folder, std::optional<fs::path>(folder));
}

// The last six rows share one fallback: the given path is the program and its parent the working
// folder. Missing.app is never made in the layout, so the fallback does not need the path to
// exist.
INSTANTIATE_TEST_SUITE_P(Layouts, ProgramInFolderTable,
                         ::testing::Values(LookupRow{"plain program", "tools/game", "tools/game", "tools"},
                                           LookupRow{"bundle: first file by name", "Game.app",
                                                     "Game.app/Contents/MacOS/Game", "Game.app/Contents/MacOS"},
                                           LookupRow{"bundle reached through a link", "Linked.app",
                                                     "Linked.app/Contents/MacOS/Game", "Linked.app/Contents/MacOS"},
                                           LookupRow{"bundle whose programs are links", "Links-in.app",
                                                     "Links-in.app/Contents/MacOS/run", "Links-in.app/Contents/MacOS"},
                                           LookupRow{"app name on a file", "File.app", "File.app", ""},
                                           LookupRow{"bundle with only folders inside", "Empty.app", "Empty.app", ""},
                                           LookupRow{"bundle without Contents", "Bare.app", "Bare.app", ""},
                                           LookupRow{"upper-case extension", "Upper.APP", "Upper.APP", ""},
                                           LookupRow{"name is only the extension", ".app", ".app", ""},
                                           LookupRow{"missing bundle", "Missing.app", "Missing.app", ""}),
                         kv_test::RowName{});

TEST(ProgramInFolder, PathWithoutParentHasNoWorkingFolder) {
    // A bare name has an empty parent path, which must be reported as no folder at all and not as
    // an empty one.
    const ProgramInFolder found = find_program_in_folder("game");
    EXPECT_EQ(found.program, fs::path("game"));
    EXPECT_EQ(found.working_folder, std::nullopt);
}

TEST(ReleaseProgramPath, NamesTheRuntimeInTheReleaseFolderWhetherBuiltOrNot) {
    testing::TempDir temp;
    workspace::Workspace workspace;
    // Keeps the workspace's paths inside the temporary folder, so that write_file below cannot
    // touch a real data folder.
    workspace.set_data_dir_override(temp.path().string());
    records::Project project;
    project.repo = "Owner/Game";

    const fs::path before = release_program_path(workspace, project);
    EXPECT_EQ(before, workspace.target_dir("Owner/Game") / "release" / "quastel");
    // The file is made exactly where the first answer pointed; the second call then shows that its
    // presence does not change the path.
    write_file(before);
    EXPECT_EQ(release_program_path(workspace, project), before);
}

struct KindRow {
    const char* name;
    std::string bytes;
    fs::perms perms;
    bool is_program;
};

class SystemProgramTable : public ::testing::TestWithParam<KindRow> {};

TEST_P(SystemProgramTable, ElfOrExecutableBit) {
    testing::TempDir temp;
    const fs::path file = temp.path() / "program";
    write_file(file, GetParam().bytes, GetParam().perms);
    EXPECT_EQ(is_this_system_program(file), GetParam().is_program);
}

constexpr auto read_write = fs::perms::owner_read | fs::perms::owner_write;
// The ELF literal is split after "\x7f" because E is a hex digit and would be read as part of the
// escape. Its length is 1 + 3 + 2 = 6 bytes. One executable bit is enough, even one that does not
// apply to the owner, while the Windows program has neither the ELF start nor a bit and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Files, SystemProgramTable,
    ::testing::Values(KindRow{"ELF without the executable bit",
                              std::string("\x7f"
                                          "ELF\x02\x01",
                                          6),
                              read_write, true},
                      KindRow{"script with the executable bit", "#!/bin/sh\n", read_write | fs::perms::owner_exec, true},
                      KindRow{"executable bit for others only", "data", read_write | fs::perms::others_exec, true},
                      KindRow{"Windows program", "MZ\x90", read_write, false},
                      KindRow{"plain text", "hello", read_write, false}),
    kv_test::RowName{});

TEST(SystemProgram, FoldersAndMissingFilesAreNoPrograms) {
    testing::TempDir temp;
    EXPECT_FALSE(is_this_system_program(temp.path()));  // a folder has its executable bits set
    EXPECT_FALSE(is_this_system_program(temp.path() / "missing"));
}

}  // namespace
}  // namespace kelvoranth::install
