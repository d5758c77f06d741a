/*
 * Checks the reports on the system libraries a game needs, using small files laid out in temporary
 * folders. The Windows check takes a system root and the Linux check a list of folders, so both
 * run on one host, and both also take an optional program to classify. Their reports are compared
 * field by field, or turned into JSON and compared with whole texts. Where a result would depend
 * on the machine or on a temporary path, the test leaves it unasserted or overwrites it first.
 */
#include "diagnose/runtime_deps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

// Keeps the order of deps, so comparing with a literal list checks the number of rows, their order
// and each result at once.
std::vector<bool> found_flags(const RuntimeDepsReport& report) {
    std::vector<bool> flags;
    for (const RuntimeDep& dep : report.deps) flags.push_back(dep.found);
    return flags;
}

// Callers compare the whole text, so key order and spacing in the fixture count too.
std::string golden(const char* name) { return read_text(fs::path(KV_FIXTURES_DIR) / "diagnose" / name); }

// Runs the body from inside `folder`, for the relative fallback folder.
class InFolder {
public:
    // before_ is filled in the initializer list, ahead of the body's change of folder; the other
    // way round it would hold the new folder. The current folder belongs to the whole process, so
    // other threads see the change too.
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }
    // A copy would restore the folder a second time, at a moment nobody chose.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    // current_path() gives an absolute path, so the way back works from wherever the body ends up.
    fs::path before_;
};

TEST(WindowsRuntimeDeps, LooksInSystem32OfTheRootInTableOrder) {
    testing::TempDir root;
    const fs::path system32 = root.path() / "System32";
    // Two bytes are enough to be found: the check goes by the file's presence and does not load
    // it.
    write_text(system32 / "d3d12.dll", "MZ");
    write_text(system32 / "vcruntime140.dll", "MZ");
    // Beside System32, not in it: not the system's copy.
    write_text(root.path() / "dxgi.dll", "MZ");

    const RuntimeDepsReport report = check_windows_dlls(root.path().string(), std::nullopt);
    EXPECT_EQ(report.system, "windows");
    ASSERT_EQ(report.deps.size(), 4U);
    const char* ids[] = {"d3d12", "dxgi", "vcruntime", "vulkan"};
    const char* names[] = {"Direct3D 12 (d3d12.dll)", "DXGI (dxgi.dll)", "Visual C++ runtime (vcruntime140.dll)",
                           "Vulkan loader (vulkan-1.dll)"};
    for (std::size_t i = 0; i < report.deps.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(report.deps[i].id, ids[i]);
        EXPECT_EQ(report.deps[i].name, names[i]);
        EXPECT_EQ(report.deps[i].detail, std::nullopt);
        // The Vulkan loader alone is optional: without it the row is absent, not missing.
        EXPECT_EQ(report.deps[i].required, i != 3);
    }
    // dxgi stays false although a dxgi.dll lies in the root itself.
    EXPECT_EQ(found_flags(report), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(report.libraries.empty());
    EXPECT_TRUE(report.notes.empty());
    EXPECT_EQ(report.program, std::nullopt);
    EXPECT_EQ(report.program_kind, std::nullopt);

    // Adding the two missing files and checking again must turn every flag true, so the earlier
    // result is not remembered.
    write_text(system32 / "dxgi.dll", "MZ");
    write_text(system32 / "vulkan-1.dll", "MZ");
    EXPECT_EQ(found_flags(check_windows_dlls(root.path().string(), std::nullopt)),
              (std::vector<bool>{true, true, true, true}));
}

TEST(WindowsRuntimeDeps, OnlyAFileOrALinkToOneCounts) {
    // make puts something at entry, the path where d3d12.dll is looked for; elsewhere is a folder
    // outside System32 for link targets.
    struct Case {
        const char* name;
        std::function<void(const fs::path& entry, const fs::path& elsewhere)> make;
        bool found;
    };
    // Links are judged by their target. The dangling link does exist as an entry, so a check that
    // did not follow it would wrongly report the file as found.
    const Case cases[] = {
        {"file", [](const fs::path& entry, const fs::path&) { write_text(entry, "MZ"); }, true},
        {"link to a file",
         [](const fs::path& entry, const fs::path& elsewhere) {
             write_text(elsewhere / "real.dll", "MZ");
             fs::create_symlink(elsewhere / "real.dll", entry);
         },
         true},
        {"folder", [](const fs::path& entry, const fs::path&) { fs::create_directories(entry); }, false},
        {"link to a folder",
         [](const fs::path& entry, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, entry); }, false},
        {"dangling link",
         [](const fs::path& entry, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "gone.dll", entry); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case, because every case creates the same entry name and a leftover
        // would make the next link fail.
        testing::TempDir root;
        fs::create_directories(root.path() / "System32");
        fs::create_directories(root.path() / "elsewhere");
        c.make(root.path() / "System32" / "d3d12.dll", root.path() / "elsewhere");
        const RuntimeDepsReport report = check_windows_dlls(root.path().string(), std::nullopt);
        EXPECT_EQ(found_flags(report), (std::vector<bool>{c.found, false, false, false}));
    }
}

TEST(WindowsRuntimeDeps, WithoutASystemRootLooksUnderTheDefaultWindowsFolder) {
    testing::TempDir work;
    // Declared after work, so it is destroyed first and the process has left the temp folder
    // before that is removed.
    const InFolder inside(work.path());
    // The baseline: nothing is found until the folder below exists, so the later hit must come
    // from it.
    EXPECT_EQ(found_flags(check_windows_dlls(std::nullopt, std::nullopt)),
              (std::vector<bool>{false, false, false, false}));

    // Here that folder's name is a relative path, so a folder of exactly that
    // name shows where the check looked.
    write_text(work.path() / "C:\\Windows\\System32" / "dxgi.dll", "MZ");
    // Colons and backslashes are ordinary characters in a Linux file name, so
    // "C:\Windows\System32" is one folder inside work.
    EXPECT_EQ(found_flags(check_windows_dlls(std::nullopt, std::nullopt)),
              (std::vector<bool>{false, true, false, false}));
}

TEST(RuntimeDepsProgram, KindFromTheFileStartAndNullUnlessAnExistingFile) {
    testing::TempDir dir;
    write_text(dir.path() / "game.exe", "MZ\x90\x00");
    // The literal is split because a hex escape takes every hex digit after it: "\x7FELF" would
    // read as \x7FE followed by LF.
    write_text(dir.path() / "game",
               "\x7F"
               "ELF\x02\x01");
    write_text(dir.path() / "run.sh", "#!/bin/sh\n");
    // An empty file has no start to recognise but does exist, so it counts as native and not as
    // null.
    write_text(dir.path() / "empty", "");
    fs::create_symlink(dir.path() / "game.exe", dir.path() / "linked.exe");
    fs::create_directories(dir.path() / "folder.exe");
    fs::create_symlink(dir.path() / "gone.exe", dir.path() / "dangling.exe");

    struct Case {
        const char* name;
        std::optional<fs::path> program;
        // Null means the report must name no program either, even when a path was passed in.
        std::optional<std::string> kind;
    };
    const Case cases[] = {
        {"windows program", dir.path() / "game.exe", "windows"},
        {"link to a windows program", dir.path() / "linked.exe", "windows"},
        {"native program", dir.path() / "game", "native"},
        {"script", dir.path() / "run.sh", "native"},
        {"empty file", dir.path() / "empty", "native"},
        {"missing", dir.path() / "absent.exe", std::nullopt},
        {"dangling link", dir.path() / "dangling.exe", std::nullopt},
        {"folder", dir.path() / "folder.exe", std::nullopt},
        {"no program", std::nullopt, std::nullopt},
    };
    const std::vector<fs::path> no_folders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is expected as given, with links unresolved: linked.exe is reported under its
        // own name, not as game.exe. c.program is read only when a kind is set, so a case with a
        // kind must also have a program.
        const std::optional<std::string> path_text =
            c.kind ? std::optional<std::string>(c.program->string()) : std::nullopt;
        // Both checks must agree on the program, whichever system they describe.
        for (const RuntimeDepsReport& report :
             {check_windows_dlls(dir.path().string(), c.program), check_linux_libraries(no_folders, c.program)}) {
            SCOPED_TRACE(report.system);
            EXPECT_EQ(report.program, path_text);
            EXPECT_EQ(report.program_kind, c.kind);
        }
    }
}

TEST(LinuxRuntimeDeps, FindsTheVulkanLoaderInAnyLibraryFolder) {
    testing::TempDir dir;
    // The third folder is never created; a missing search folder must be passed over without an
    // error.
    const std::vector<fs::path> folders{dir.path() / "lib", dir.path() / "usr-lib", dir.path() / "absent"};
    fs::create_directories(folders[0]);
    // Not the loader: a folder of its name, and the file one folder too deep.
    fs::create_directories(folders[0] / "libvulkan.so.1");
    write_text(folders[1] / "vulkan" / "libvulkan.so.1",
               "\x7F"
               "ELF");

    RuntimeDepsReport report = check_linux_libraries(folders, std::nullopt);
    EXPECT_EQ(report.system, "linux");
    ASSERT_EQ(report.deps.size(), 1U);
    EXPECT_EQ(report.deps[0].id, "vulkan");
    EXPECT_EQ(report.deps[0].name, "Vulkan loader (libvulkan.so.1)");
    EXPECT_FALSE(report.deps[0].found);
    EXPECT_FALSE(report.deps[0].required);
    EXPECT_EQ(report.deps[0].detail, std::nullopt);
    EXPECT_TRUE(report.libraries.empty());
    EXPECT_EQ(report.notes,
              (std::vector<std::string>{"Direct3D 12, DXGI and the Visual C++ runtime come with the runner (Wine) that "
                                        "starts Windows programs; they are not looked for on this system."}));

    // As distributions lay it out: the soname is a link to the versioned file.
    write_text(folders[1] / "libvulkan.so.1.3.239",
               "\x7F"
               "ELF");
    // The relative target resolves from the link's own folder, not from the current one, so it
    // reaches the versioned file beside it.
    fs::create_symlink("libvulkan.so.1.3.239", folders[1] / "libvulkan.so.1");
    // The hit is in the second folder, so the search must go on past the first, where a folder
    // bears the loader's name.
    EXPECT_TRUE(check_linux_libraries(folders, std::nullopt).deps[0].found);
    // Without the second folder the loader is gone again, which shows that the host's own
    // libraries do not leak into the result.
    EXPECT_FALSE(check_linux_libraries(std::vector<fs::path>{folders[0], folders[2]}, std::nullopt).deps[0].found);
}

TEST(LinuxRuntimeDeps, ThisSystemsReportIsTheLinuxForm) {
    testing::TempDir dir;
    write_text(dir.path() / "game.exe", "MZ");
    // No folders can be passed here, so whether the loader is found depends on the machine; the
    // test therefore leaves found unchecked.
    const RuntimeDepsReport report = check_runtime_dlls(dir.path() / "game.exe");
    EXPECT_EQ(report.system, "linux");
    ASSERT_EQ(report.deps.size(), 1U);
    EXPECT_EQ(report.deps[0].id, "vulkan");
    EXPECT_EQ(report.program_kind, "windows");
    EXPECT_EQ(report.notes.size(), 1U);
}

TEST(RuntimeDepsJson, MatchesTheWrittenForms) {
    testing::TempDir dir;
    write_text(dir.path() / "System32" / "d3d12.dll", "MZ");
    write_text(dir.path() / "System32" / "dxgi.dll", "MZ");
    write_text(dir.path() / "quastel.exe", "MZ");
    RuntimeDepsReport windows = check_windows_dlls(dir.path().string(), dir.path() / "quastel.exe");
    // Makes sure the check itself set the program before the next line overwrites it.
    ASSERT_TRUE(windows.program.has_value());
    // The temp folder's path is not fixed, so a constant one takes its place to match the stored
    // text.
    windows.program = "C:\\Games\\Quastel\\quastel.exe";
    EXPECT_EQ(runtime_deps_json(windows), golden("runtime_deps_windows.json"));

    write_text(dir.path() / "lib" / "libvulkan.so.1",
               "\x7F"
               "ELF");
    write_text(dir.path() / "quastel",
               "\x7F"
               "ELF");
    RuntimeDepsReport linux_report =
        check_linux_libraries(std::vector<fs::path>{dir.path() / "lib"}, dir.path() / "quastel");
    ASSERT_TRUE(linux_report.program.has_value());
    linux_report.program = "/home/player/quastel/release/quastel";
    EXPECT_EQ(runtime_deps_json(linux_report), golden("runtime_deps_linux.json"));
}

TEST(RuntimeDepsJson, WritesLibrariesDetailsAndEscapedTexts) {
    // Built by hand, because the reports checked above leave detail and libraries empty.
    RuntimeDepsReport report;
    report.system = "windows";
    report.deps.push_back(RuntimeDep{"d3d12", "Direct3D 12", false, "not in \"System32\"\n", true});
    report.libraries.push_back(RuntimeLibrary{"d3d12.dll", "C:\\Windows\\System32\\d3d12.dll"});
    // A library without a path keeps its entry and is written with a null path.
    report.libraries.push_back(RuntimeLibrary{"dxgi.dll", std::nullopt});
    report.notes = {"tab\there", "\x01"};
    EXPECT_EQ(runtime_deps_json(report),
              R"({"system":"windows","deps":[{"id":"d3d12","name":"Direct3D 12","found":false,)"
              R"("detail":"not in \"System32\"\n","required":true}],"program":null,"program_kind":null,)"
              R"("libraries":[{"name":"d3d12.dll","path":"C:\\Windows\\System32\\d3d12.dll"},)"
              R"({"name":"dxgi.dll","path":null}],"notes":["tab\there","\u0001"]})");

    // An empty report still writes every key: null for the unset program fields and [] for the
    // lists.
    EXPECT_EQ(runtime_deps_json(RuntimeDepsReport{}),
              R"({"system":"","deps":[],"program":null,"program_kind":null,"libraries":[],"notes":[]})");
}

}  // namespace
}  // namespace kelvoranth::diagnose
