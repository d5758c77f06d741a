// The folder walks, the environment cache and the installer choice of the
// Windows build environment, run on temporary folder trees with the
// environment variables pointed at them and a fake runner in place of
// vswhere, cmd and reg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/build_env_logic.h"
#include "platform/env.h"
#include "platform/windows_texts.h"
#include "support/temp_dir.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Runs the Windows build environment code on made-up folder trees, so no Visual Studio or SDK has
// to be installed. Scratch makes the trees, EnvOverride points ProgramFiles and ProgramFiles(x86)
// at them, and FakeTools answers for vswhere, cmd and reg through the runner handed to the tested
// functions. The tests go from finding installs, toolsets and SDK versions to MsvcEnvSlot, which
// keeps one captured environment, and end with the installer command. Folders, variables and
// answers must be in place before the call that reads them, and the log of calls is checked
// afterwards.
class Scratch {
public:
    const fs::path& path() const { return temp_.path(); }
    fs::path file(const fs::path& relative) const {
        const fs::path full = path() / relative;
        fs::create_directories(full.parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // when the path is returned.
        std::ofstream(full, std::ios::binary) << "x";
        return full;
    }
    fs::path folder(const fs::path& relative) const {
        fs::create_directories(path() / relative);
        return path() / relative;
    }

private:
    kelvoranth::testing::TempDir temp_;
};

// Answers in place of the Windows tools and remembers every call. Any thread.
class FakeTools {
public:
    using Answer = std::function<std::optional<ChildOutput>(const ChildCommand&)>;
    // The starting answers return nothing, which means that the tool could not be started.
    Answer vswhere = [](const ChildCommand&) { return std::nullopt; };
    Answer cmd = [](const ChildCommand&) { return std::nullopt; };
    Answer reg = [](const ChildCommand&) { return std::nullopt; };

    // The returned runner points back to this object, so FakeTools must outlive it. The answers
    // are looked up at each call, so a test may replace them between calls.
    RunCapture runner() {
        return [this](const ChildCommand& command) -> std::optional<ChildOutput> {
            {
                // The lock covers only the log. The answer runs outside it, so callers on several
                // threads do not wait for each other's answers.
                const std::lock_guard lock(mutex_);
                calls_.push_back(command);
            }
            const fs::path name = command.program.filename();
            // vswhere is started by its full path and keeps its .exe; cmd and reg are expected by
            // their bare names.
            if (name == "vswhere.exe") return vswhere(command);
            if (name == "cmd") return cmd(command);
            if (name == "reg") return reg(command);
            return std::nullopt;
        };
    }
    // Returns copies in call order, so runs[0] is the first start of that program.
    std::vector<ChildCommand> calls_of(std::string_view program_name) const {
        const std::lock_guard lock(mutex_);
        std::vector<ChildCommand> found;
        for (const ChildCommand& call : calls_)
            if (call.program.filename() == program_name) found.push_back(call);
        return found;
    }
    std::size_t call_count() const {
        const std::lock_guard lock(mutex_);
        return calls_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<ChildCommand> calls_;
};

// A text with exit code 1 plays a tool that printed something and then failed.
ChildOutput printed(std::string text, std::uint32_t exit_code = 0) { return {exit_code, std::move(text)}; }

// A relative path, to be joined to the root of a Scratch.
const fs::path vs = "Microsoft Visual Studio";
constexpr std::string_view sdk10_19041 = "Microsoft.VisualStudio.Component.Windows10SDK.19041";
constexpr std::string_view sdk11_22621 = "Microsoft.VisualStudio.Component.Windows11SDK.22621";
constexpr std::string_view sdk11_26100 = "Microsoft.VisualStudio.Component.Windows11SDK.26100";
const fs::path vswhere_file = vs / "Installer" / "vswhere.exe";

// ---- finding installs

TEST(VisualStudioInstalls, VswhereLinesFirstThenBothScans) {
    const Scratch pf, pf86;
    pf86.file(vswhere_file);
    pf.folder(vs / "2022" / "Community");
    // A file inside a year folder is still a candidate: the scan takes the entries two levels down
    // without asking what they are, and the toolset check turns them away later.
    pf.file(vs / "2022" / "readme.txt");
    pf.file(vs / "stray.txt");  // a file directly under the folder adds nothing
    const EnvOverride env({{"ProgramFiles", pf.path().string()}, {"ProgramFiles(x86)", pf86.path().string()}});
    FakeTools tools;
    // Its error code does not matter: what it printed counts.
    tools.vswhere = [](const ChildCommand&) { return printed("  C:\\VS\\A  \r\n\r\n \r\nC:\\VS\\B\r\n", 1); };

    const auto installs = find_visual_studio_installs(tools.runner());

    // Two lines from vswhere, two entries under ProgramFiles and one under ProgramFiles(x86).
    // Spaces around a line are cut and blank lines are dropped.
    ASSERT_EQ(installs.size(), 5u);
    EXPECT_EQ(installs[0], fs::path("C:\\VS\\A"));
    EXPECT_EQ(installs[1], fs::path("C:\\VS\\B"));
    // The order of entries within one folder is up to the file system, so these two are compared
    // without order.
    EXPECT_THAT(std::vector(installs.begin() + 2, installs.begin() + 4),
                UnorderedElementsAre(pf.path() / vs / "2022" / "Community", pf.path() / vs / "2022" / "readme.txt"));
    // The installer's own program one level down is a candidate too.
    EXPECT_EQ(installs[4], pf86.path() / vswhere_file);
    const auto runs = tools.calls_of("vswhere.exe");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, pf86.path() / vswhere_file);
    EXPECT_EQ(runs[0].arguments, vswhere_install_paths_arguments());
}

TEST(VisualStudioInstalls, WithoutProgramFilesX86NoVswhereAndOneScan) {
    const Scratch pf;
    pf.folder(vs / "2022" / "BuildTools");
    // Only ProgramFiles(x86) is searched for vswhere, so this copy is not started and merely turns
    // up in the scan.
    pf.file(vswhere_file);
    {
        const EnvOverride env({{"ProgramFiles", pf.path().string()}, {"ProgramFiles(x86)", std::nullopt}});
        FakeTools tools;
        EXPECT_THAT(find_visual_studio_installs(tools.runner()),
                    UnorderedElementsAre(pf.path() / vs / "2022" / "BuildTools", pf.path() / vswhere_file));
        EXPECT_EQ(tools.call_count(), 0u);
    }
    const EnvOverride env({{"ProgramFiles", std::nullopt}, {"ProgramFiles(x86)", std::nullopt}});
    FakeTools tools;
    EXPECT_THAT(find_visual_studio_installs(tools.runner()), IsEmpty());
}

TEST(VisualStudioInstalls, VswhereThatCannotStartOrIsAFolderAddsNothing) {
    const Scratch pf86;
    pf86.folder(vs / "2019" / "Community");
    const EnvOverride env({{"ProgramFiles", std::nullopt}, {"ProgramFiles(x86)", pf86.path().string()}});
    {
        // A folder with the program's name must not be started, though the scan still counts it as
        // an entry.
        pf86.folder(vswhere_file);
        FakeTools tools;
        tools.vswhere = [](const ChildCommand&) { return printed("C:\\never\n"); };
        EXPECT_EQ(find_visual_studio_installs(tools.runner()).size(), 2u);  // 2019\Community and Installer\vswhere.exe
        EXPECT_EQ(tools.call_count(), 0u);
        // The folder has to go before a file of the same name can be written.
        fs::remove(pf86.path() / vswhere_file);
    }
    pf86.file(vswhere_file);
    FakeTools tools;  // answers that it could not start
    EXPECT_THAT(find_visual_studio_installs(tools.runner()),
                UnorderedElementsAre(pf86.path() / vs / "2019" / "Community", pf86.path() / vswhere_file));
    // The start was tried once, and its failure left the scan's results as they were.
    EXPECT_EQ(tools.calls_of("vswhere.exe").size(), 1u);
}

// ---- toolsets

const fs::path msvc = fs::path("VC") / "Tools" / "MSVC";
const fs::path linker = fs::path("bin") / "Hostx64" / "x64" / "link.exe";
const fs::path crt = fs::path("lib") / "x64" / "msvcrt.lib";

TEST(MsvcToolset, LinkerAndRuntimeMustShareOneVersionFolder) {
    const Scratch install;
    install.file(msvc / "14.29" / linker);
    install.file(msvc / "14.38" / crt);
    // The second argument asks for the runtime library as well as the linker. 14.29 has only the
    // linker and 14.38 only the runtime, so the tree passes without the runtime and fails with it.
    EXPECT_TRUE(msvc_toolset_present(install.path(), false));
    EXPECT_FALSE(msvc_toolset_present(install.path(), true));
    EXPECT_TRUE(msvc_toolset_complete(install.path() / msvc / "14.29", false));
    EXPECT_FALSE(msvc_toolset_complete(install.path() / msvc / "14.38", false));

    // The first version folder that holds both files makes the same install pass.
    install.file(msvc / "14.40" / linker);
    install.file(msvc / "14.40" / crt);
    EXPECT_TRUE(msvc_toolset_present(install.path(), true));
    EXPECT_TRUE(msvc_toolset_complete(install.path() / msvc / "14.40", true));
}

TEST(MsvcToolset, FoldersNamedLikeTheFilesAndMissingTreesDoNotCount) {
    const Scratch install;
    EXPECT_FALSE(msvc_toolset_present(install.path(), false));
    // A missing folder is a plain "no" and not an error.
    EXPECT_FALSE(msvc_toolset_present(install.path() / "absent", false));
    // Creates a folder called link.exe, which must not pass for the linker.
    install.folder(msvc / "14.40" / linker);
    EXPECT_FALSE(msvc_toolset_present(install.path(), false));
    // A candidate that is a file, as the installer's own programs are.
    EXPECT_FALSE(msvc_toolset_present(install.file("vs_installer.exe"), false));
    EXPECT_EQ(vcvars64_bat_path(install.path()), install.path() / "VC" / "Auxiliary" / "Build" / "vcvars64.bat");
}

TEST(LibFolders, FindKernel32ThroughUntidyValues) {
    const Scratch sdk;
    const fs::path um = sdk.file(fs::path("um") / "x64" / "kernel32.lib").parent_path();
    // Gives the folder "dir" a subfolder named like the library, for the second check.
    sdk.folder(fs::path("dir") / "kernel32.lib");
    // Empty parts and a folder that does not exist are passed over, and the spaces and tab around
    // the right folder are cut off.
    EXPECT_TRUE(lib_dirs_have_kernel32(" ;;" + (sdk.path() / "none").string() + " ; \t" + um.string() + "  ;;"));
    EXPECT_FALSE(lib_dirs_have_kernel32((sdk.path() / "dir").string()));
    EXPECT_FALSE(lib_dirs_have_kernel32(""));
    EXPECT_FALSE(lib_dirs_have_kernel32(";; ;"));
}

// ---- capturing the environment

TEST(VcvarsCapture, RunsCmdVerbatimAndReadsTheSetOutput) {
    FakeTools tools;
    // The first line has an empty name before its "=" and is dropped, as is "noise", which has no
    // "=". LIB is split at its first "=" only, so its value keeps "x=y".
    tools.cmd = [](const ChildCommand&) { return printed("=C:=C:\\\r\nPath=C:\\bin\r\nLIB=C:\\lib;x=y\r\nnoise\r\n"); };
    const fs::path script = fs::path("C:\\VS\\VC\\Auxiliary\\Build\\vcvars64.bat");

    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, "10.0.22621.0"),
              (BuildEnvironment{{"Path", "C:\\bin"}, {"LIB", "C:\\lib;x=y"}}));
    const auto runs = tools.calls_of("cmd");
    ASSERT_EQ(runs.size(), 1u);
    // cmd reads its command line by quoting rules of its own, so the command is one verbatim text
    // and not a list of arguments.
    EXPECT_EQ(runs[0].verbatim_arguments, vcvars_command_arguments(script, "10.0.22621.0"));
}

TEST(VcvarsCapture, NoneWhenCmdFailsPrintsNoPathOrTheVersionIsNoVersion) {
    const fs::path script = "vcvars64.bat";
    FakeTools tools;
    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, std::nullopt), std::nullopt);  // cannot start
    // The exit code decides here, unlike with vswhere: a PATH was printed, but the run failed.
    tools.cmd = [](const ChildCommand&) { return printed("PATH=C:\\bin\r\n", 1); };
    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, std::nullopt), std::nullopt);
    // PATHEXT begins with PATH but is another variable, so the whole name has to match.
    tools.cmd = [](const ChildCommand&) { return printed("PATHEXT=.EXE\r\nLIB=C:\\lib\r\n"); };
    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, std::nullopt), std::nullopt);
    // Taken before the two bad versions. The unchanged count below shows that they are refused
    // before cmd starts, which matters because the version becomes part of the command line.
    const std::size_t runs = tools.call_count();
    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, ""), std::nullopt);
    EXPECT_EQ(capture_vcvars_env(tools.runner(), script, "10.0.x"), std::nullopt);
    EXPECT_EQ(tools.call_count(), runs);
}

// ---- SDK versions

const fs::path kits_lib = fs::path("Windows Kits") / "10" / "Lib";

// Without dbghelp.lib the SDK is incomplete and must not be listed.
void add_sdk(const Scratch& root, const std::string& version, bool with_dbghelp = true) {
    root.file(kits_lib / version / "um" / "x64" / "kernel32.lib");
    if (with_dbghelp) root.file(kits_lib / version / "um" / "x64" / "dbghelp.lib");
}

TEST(WindowsSdkVersions, NewestFirstAndEachFolderOnceThroughSeveralRoots) {
    const Scratch pf86;
    // Added out of order, so the result has to be sorted and cannot just follow creation.
    for (const char* version : {"10.0.19041.0", "10.0.26100.0", "10.0.22621.0"}) add_sdk(pf86, version);
    add_sdk(pf86, "10.0.18362.0", false);                                  // no x64 dbghelp.lib
    pf86.file(kits_lib / "10.0.17763.0" / "um" / "x86" / "kernel32.lib");  // x86 only
    pf86.file(kits_lib / "10.0.17763.0" / "um" / "x86" / "dbghelp.lib");
    // Not a version name, so it is passed over.
    pf86.folder(kits_lib / "wdf");
    pf86.folder(kits_lib / "10.0.16299.0" / "um" / "x64" / "kernel32.lib");  // folders, not files
    pf86.folder(kits_lib / "10.0.16299.0" / "um" / "x64" / "dbghelp.lib");
    add_sdk(pf86, "10.0.15063.0\xFF");  // not Unicode
    const EnvOverride env({{"ProgramFiles", std::nullopt}, {"ProgramFiles(x86)", pf86.path().string()}});
    FakeTools tools;
    // The registry names the same folder, with the usual trailing separator.
    const std::string root = (pf86.path() / "Windows Kits" / "10").string() + "/";
    tools.reg = [&](const ChildCommand&) {
        return printed("\r\nHKEY_LOCAL_MACHINE\\x\r\n    KitsRoot10    REG_SZ    " + root + "\r\n");
    };

    // Of the eight folders three are complete. ProgramFiles(x86) and the registry both lead to
    // them, so without the check for repeated folders each version would appear twice.
    EXPECT_THAT(windows_sdk_versions(tools.runner()), ElementsAre("10.0.26100.0", "10.0.22621.0", "10.0.19041.0"));
    const auto runs = tools.calls_of("reg");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, reg_kits_root_arguments());
}

TEST(WindowsSdkVersions, EachRootIsSearched) {
    const Scratch pf, registry;
    add_sdk(pf, "10.0.1");
    // The same version as 10.0.1 when compared as numbers, yet a different folder, so both stay in
    // the list.
    add_sdk(pf, "10.0.01");
    add_sdk(registry, "10.0.22000.0");
    const EnvOverride env({{"ProgramFiles", pf.path().string()}, {"ProgramFiles(x86)", std::nullopt}});
    FakeTools tools;
    tools.reg = [&](const ChildCommand&) {
        return printed("KitsRoot10 REG_SZ " + (registry.path() / "Windows Kits" / "10").string() + "\r\n");
    };
    // Equal keys keep discovery order, which is the file system's here.
    EXPECT_THAT(windows_sdk_versions(tools.runner()), ::testing::AnyOf(ElementsAre("10.0.22000.0", "10.0.1", "10.0.01"),
                                                                       ElementsAre("10.0.22000.0", "10.0.01", "10.0.1")));

    tools.reg = [](const ChildCommand&) { return printed("    KitsRoot10    REG_SZ    \r\n"); };  // no root
    // With an empty registry value only the ProgramFiles root is left, and 10.0.22000.0
    // disappears.
    EXPECT_THAT(windows_sdk_versions(tools.runner()), UnorderedElementsAre("10.0.1", "10.0.01"));
}

TEST(WindowsSdkVersions, EmptyWithoutRoots) {
    // With both variables unset the registry is the last possible source, and below it first
    // cannot be asked and then has no value.
    const EnvOverride env({{"ProgramFiles", std::nullopt}, {"ProgramFiles(x86)", std::nullopt}});
    FakeTools tools;  // reg cannot start
    EXPECT_THAT(windows_sdk_versions(tools.runner()), IsEmpty());
    tools.reg = [](const ChildCommand&) { return printed("", 1); };  // the value is absent
    EXPECT_THAT(windows_sdk_versions(tools.runner()), IsEmpty());
}

// ---- the environment cache and the missing parts

// One Visual Studio under ProgramFiles with a complete toolset, and SDK
// 10.0.22621.0 under ProgramFiles(x86); cmd answers a LIB that holds
// kernel32.lib only when asked for a version the test names.
class BuildEnvPc : public ::testing::Test {
protected:
    // The variables take their values from the two scratch folders, so those must already exist.
    BuildEnvPc() : env_({{"ProgramFiles", pf_.path().string()}, {"ProgramFiles(x86)", pf86_.path().string()}}) {
        add_sdk(pf86_, "10.0.22621.0");
        // The answer reads the members below at each call, so a test can change them after this
        // constructor has run.
        tools_.cmd = [this](const ChildCommand& command) { return answer_cmd(command); };
    }

    // Builds one install and returns its path. Leaving out the runtime or the script gives the
    // incomplete installs that some tests need.
    fs::path add_install(const std::string& name, bool with_crt = true, bool with_script = true) {
        const fs::path install = pf_.folder(vs / "2022" / name);
        // install is already a full path, and joining a full path to the scratch root leaves it
        // unchanged.
        pf_.file(install / msvc / "14.40" / linker);
        if (with_crt) pf_.file(install / msvc / "14.40" / crt);
        if (with_script) pf_.file(vcvars64_bat_path(install));
        return install;
    }

    std::string sdk_lib() const { return (pf86_.path() / kits_lib / "10.0.22621.0" / "um" / "x64").string(); }

    std::optional<ChildOutput> answer_cmd(const ChildCommand& command) const {
        const std::string& text = *command.verbatim_arguments;
        // Without a version the script's closing quote is followed directly by " >nul"; with one,
        // the version stands between them. A listed script therefore fails only when asked without
        // a version.
        for (const fs::path& failing : failing_scripts)
            if (text.find(failing.string() + "\" >nul") != std::string::npos) return printed("", 1);
        const bool versioned = text.find("\" 10.0.22621.0 >nul") != std::string::npos;
        // The two flags decide separately whether the plain run and the run with a version lead to
        // kernel32.lib.
        const bool helps = versioned ? version_gives_kernel32 : plain_gives_kernel32;
        // PATH is printed in both cases, so the capture succeeds and only LIB tells a useful
        // environment from a poor one.
        return printed("PATH=C:\\bin\r\nLIB=" + (helps ? sdk_lib() : std::string("C:\\empty")) + "\r\n");
    }

    // These stand before env_ because members are initialised in the order they are declared.
    Scratch pf_, pf86_;
    EnvOverride env_;
    FakeTools tools_;
    MsvcEnvSlot slot_;
    std::vector<fs::path> failing_scripts;  // cmd ends with code 1 for these, without a version
    bool plain_gives_kernel32 = true;
    bool version_gives_kernel32 = true;
};

TEST_F(BuildEnvPc, EnvironmentComputedOnceAndCopied) {
    add_install("Community");
    const auto first = slot_.get(tools_.runner());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(lib_value(*first), sdk_lib());
    const std::size_t runs = tools_.call_count();
    EXPECT_EQ(slot_.get(tools_.runner()), first);
    // The total has not moved, so the second get started none of the tools, not even vswhere or
    // reg.
    EXPECT_EQ(tools_.call_count(), runs);
    EXPECT_EQ(tools_.calls_of("cmd").size(), 1u);

    slot_.reset();
    EXPECT_EQ(slot_.get(tools_.runner()), first);
    // One run for each computation: the plain environment already holds kernel32.lib, so no SDK
    // version is tried.
    EXPECT_EQ(tools_.calls_of("cmd").size(), 2u);
}

TEST_F(BuildEnvPc, NoneStaysNoneUntilReset) {
    const fs::path install = add_install("Community");
    failing_scripts = {vcvars64_bat_path(install)};
    EXPECT_EQ(slot_.get(tools_.runner()), std::nullopt);
    const std::size_t runs = tools_.call_count();
    // A failed capture is kept like a good one, so asking again does not start the tools.
    EXPECT_EQ(slot_.get(tools_.runner()), std::nullopt);
    EXPECT_EQ(tools_.call_count(), runs);
    // The installed SDK version was not tried either, because no plain environment was captured.
    EXPECT_EQ(tools_.calls_of("cmd").size(), 1u);
    slot_.reset();
    EXPECT_EQ(slot_.get(tools_.runner()), std::nullopt);
    EXPECT_EQ(tools_.calls_of("cmd").size(), 2u);
}

TEST_F(BuildEnvPc, InstallsWithoutScriptOrLinkerAreNotAsked) {
    add_install("NoScript", true, false);
    // This install has the script but no linker; the one above has the linker but no script. Both
    // are needed before cmd is started.
    pf_.file(vcvars64_bat_path(pf_.folder(vs / "2022" / "NoLinker")));
    EXPECT_EQ(slot_.get(tools_.runner()), std::nullopt);
    EXPECT_THAT(tools_.calls_of("cmd"), IsEmpty());
}

TEST_F(BuildEnvPc, SdkVersionsTriedFromTheFirstKeptInstallAgain) {
    add_install("A");
    add_install("B");
    // Which answers without a version depends on listing order: make the
    // first listed one fail and the other answer.
    const auto installs = find_visual_studio_installs(tools_.runner());
    // The slot lists the folders again by itself, so nothing may be added from here on, or its
    // order could differ from the one read here.
    ASSERT_EQ(installs.size(), 2u);
    failing_scripts = {vcvars64_bat_path(installs[0])};
    // The second install then answers, but without kernel32.lib, which is what makes the slot go
    // on to SDK versions.
    plain_gives_kernel32 = false;

    const auto environment = slot_.get(tools_.runner());

    ASSERT_TRUE(environment.has_value());
    EXPECT_EQ(lib_value(*environment), sdk_lib());
    const auto runs = tools_.calls_of("cmd");
    // First install plain, which fails; second install plain, which lacks kernel32.lib; then the
    // first install again with 10.0.22621.0, which succeeds and ends the search.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].verbatim_arguments, vcvars_command_arguments(vcvars64_bat_path(installs[0]), std::nullopt));
    EXPECT_EQ(runs[1].verbatim_arguments, vcvars_command_arguments(vcvars64_bat_path(installs[1]), std::nullopt));
    EXPECT_EQ(runs[2].verbatim_arguments, vcvars_command_arguments(vcvars64_bat_path(installs[0]), "10.0.22621.0"));
}

TEST_F(BuildEnvPc, PlainEnvironmentKeptWhenNoVersionHelpsAndMissingPartsClearsIt) {
    add_install("Community");
    plain_gives_kernel32 = false;
    version_gives_kernel32 = false;
    const auto environment = slot_.get(tools_.runner());
    ASSERT_TRUE(environment.has_value());
    // The poor environment is returned because it is the best one found; the caller still gets an
    // environment.
    EXPECT_EQ(lib_value(*environment), "C:\\empty");
    EXPECT_EQ(tools_.calls_of("cmd").size(), 2u);  // plain, then the one SDK version

    // The SDK folder exists and the toolset is complete, so the one thing left to report is that
    // LIB leads to no kernel32.lib.
    EXPECT_THAT(missing_msvc_parts(tools_.runner(), slot_), ElementsAre(missing_sdk_libraries_text));
    EXPECT_EQ(tools_.calls_of("cmd").size(), 2u);  // answered from the slot, which it then cleared
    (void)slot_.get(tools_.runner());
    // The cleared slot computed again: once more a plain run and a run with the version, two on
    // top of the earlier two.
    EXPECT_EQ(tools_.calls_of("cmd").size(), 4u);
}

TEST_F(BuildEnvPc, NothingMissingOnACompletePc) {
    add_install("Community");
    EXPECT_THAT(missing_msvc_parts(tools_.runner(), slot_), IsEmpty());
    const std::size_t runs = tools_.calls_of("cmd").size();
    EXPECT_THAT(missing_msvc_parts(tools_.runner(), slot_), IsEmpty());
    // When nothing is missing the slot is not cleared, unlike in the test before.
    EXPECT_EQ(tools_.calls_of("cmd").size(), runs);  // the kept environment serves again
}

TEST_F(BuildEnvPc, RuntimeMissingWhenLinkerAndRuntimeLieInDifferentVersions) {
    const fs::path install = add_install("BuildTools", false);
    // The linker is in 14.40 and the runtime in 14.29, so the linker alone is found but no version
    // folder has both.
    pf_.file(install / msvc / "14.29" / crt);
    EXPECT_THAT(missing_msvc_parts(tools_.runner(), slot_), ElementsAre(missing_crt_text));
}

TEST_F(BuildEnvPc, NoEnvironmentAddsNoSdkText) {
    const fs::path install = add_install("Community");
    failing_scripts = {vcvars64_bat_path(install)};
    // The toolset and the SDK folder are in place, and without an environment there is no LIB to
    // judge, so the list stays empty.
    EXPECT_THAT(missing_msvc_parts(tools_.runner(), slot_), IsEmpty());
}

TEST(MissingMsvcParts, NoVisualStudioAndNoSdk) {
    const Scratch empty;
    // ProgramFiles points at an empty folder, so neither an install nor an SDK can turn up.
    const EnvOverride env({{"ProgramFiles", empty.path().string()}, {"ProgramFiles(x86)", std::nullopt}});
    FakeTools tools;
    MsvcEnvSlot slot;
    // The texts come in a fixed order, the toolset before the SDK.
    EXPECT_THAT(missing_msvc_parts(tools.runner(), slot), ElementsAre(missing_toolset_text, missing_sdk_text));
    EXPECT_THAT(tools.calls_of("cmd"), IsEmpty());
}

TEST_F(BuildEnvPc, ConcurrentCallersShareOneComputation) {
    add_install("Community");
    // Sized before the threads start, so that each one can write to its own element.
    std::vector<std::optional<BuildEnvironment>> results(4);
    {
        std::vector<std::jthread> callers;
        // result refers to the element itself, so the lambda still writes to the right place after
        // the loop has moved on. The scope around it joins the threads before the results are
        // read.
        for (auto& result : results) callers.emplace_back([&] { result = slot_.get(tools_.runner()); });
    }
    // Callers that come while the environment is being computed must get that same result;
    // otherwise there could be up to four runs.
    EXPECT_EQ(tools_.calls_of("cmd").size(), 1u);
    for (const auto& result : results) EXPECT_EQ(result, results.front());
}

// ---- the installer command

class InstallerPc : public ::testing::Test {
protected:
    // ProgramFiles is unset, so everything found comes from the one folder below, which is
    // declared before env_ for that reason.
    InstallerPc() : env_({{"ProgramFiles", std::nullopt}, {"ProgramFiles(x86)", pf86_.path().string()}}) {}
    fs::path installer(const char* name) const { return pf86_.path() / vs / "Installer" / name; }
    Scratch pf86_;
    EnvOverride env_;
    FakeTools tools_;
};

TEST_F(InstallerPc, SetupPreferredOverVsInstaller) {
    // An install that could be changed, so the result depends only on which installer program is
    // there.
    pf86_.folder(vs / "2022" / "Community" / "VC");
    pf86_.folder(installer("setup.exe"));  // a folder does not count
    EXPECT_EQ(build_tools_installer_command(tools_.runner()), std::nullopt);
    pf86_.file(installer("vs_installer.exe"));
    EXPECT_EQ(build_tools_installer_command(tools_.runner())->program, installer("vs_installer.exe"));
    // Makes room for a file of the same name.
    fs::remove(installer("setup.exe"));
    pf86_.file(installer("setup.exe"));
    // vs_installer.exe is still there, so this shows which of the two comes first.
    EXPECT_EQ(build_tools_installer_command(tools_.runner())->program, installer("setup.exe"));
}

TEST_F(InstallerPc, FirstInstallWithVcOrCommon7AndTheLocatorsVersion) {
    pf86_.file(installer("setup.exe"));
    pf86_.file(installer("vswhere.exe"));
    // Listed first by vswhere but holding neither VC nor Common7, so it has to be passed over.
    const fs::path bare = pf86_.folder("Bare");
    const fs::path chosen = pf86_.folder(fs::path("Second") / "Common7");
    tools_.vswhere = [&](const ChildCommand& command) {
        // vswhere is asked two different things: with -all it lists the install paths, otherwise
        // it gives the version of one install.
        if (command.arguments.front() == "-all")
            return printed(bare.string() + "\r\n" + chosen.parent_path().string() + "\r\n");
        return printed("17.9.34607.119\r\n");
    };

    const auto command = build_tools_installer_command(tools_.runner());

    ASSERT_TRUE(command.has_value());
    // Version 17.9.34607.119 has the major number 17, which leads to the 22621 SDK.
    EXPECT_EQ(command->arguments, modify_arguments(chosen.parent_path(), sdk11_22621));
    const auto runs = tools_.calls_of("vswhere.exe");
    // One run lists the installs and one asks for the version, and the second names the chosen
    // install, not the bare one.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].arguments, vswhere_version_arguments(chosen.parent_path()));
}

TEST_F(InstallerPc, NoCommandWithoutProgramFilesX86OrAUsableInstall) {
    pf86_.file(installer("setup.exe"));
    // Close to Common7 but not the same name, so this install does not count until VC is added
    // below.
    pf86_.folder(vs / "2022" / "Community" / "Common8");
    EXPECT_EQ(build_tools_installer_command(tools_.runner()), std::nullopt);
    pf86_.folder(vs / "2022" / "Community" / "VC");
    EXPECT_TRUE(build_tools_installer_command(tools_.runner()).has_value());
    // Laid over the fixture's variables. The folders are unchanged, so only the missing variable
    // can remove the command.
    const EnvOverride unset({{"ProgramFiles(x86)", std::nullopt}});
    EXPECT_EQ(build_tools_installer_command(tools_.runner()), std::nullopt);
}

// Missing means that vswhere.exe is not on disk, CannotStart that it is there but gives no answer,
// and Prints that it prints the row's output.
enum class Locator { Missing, CannotStart, Prints };
struct MajorCase {
    const char* name;
    // Failure messages name the row instead of dumping its bytes.
    friend void PrintTo(const MajorCase& row, std::ostream* out) { *out << row.name; }
    // Names the year folder of the install, from which the major version is guessed when vswhere
    // gives none.
    const char* year;
    Locator locator;
    std::string output;
    std::string_view component;
};
// InstallerPc is already a Test, so only the parameter interface is added.
class InstallerMajor : public InstallerPc, public ::testing::WithParamInterface<MajorCase> {};

TEST_P(InstallerMajor, LocatorVersionElseFolderGuessElse22621) {
    const MajorCase& row = GetParam();
    pf86_.file(installer("setup.exe"));
    // folder() returns the path of VC, and its parent is the install.
    const fs::path install = pf86_.folder(vs / row.year / "BuildTools" / "VC").parent_path();
    if (row.locator != Locator::Missing) pf86_.file(installer("vswhere.exe"));
    tools_.vswhere = [&](const ChildCommand& command) -> std::optional<ChildOutput> {
        // The path list is answered before the row's case is looked at, so a CannotStart row loses
        // only the version.
        if (command.arguments.front() == "-all") return printed(install.string() + "\n");
        if (row.locator == Locator::CannotStart) return std::nullopt;
        // The exit code is 1 on purpose: the printed version counts all the same.
        return printed(row.output, 1);
    };
    const auto command = build_tools_installer_command(tools_.runner());
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->arguments, modify_arguments(install, row.component));
}

// A version from vswhere beats the folder: 17 in a 2019 folder gives 22621, and 16 in a 2022
// folder gives 19041 even after a blank line. If the first line with text is no version, as in
// "Warning: old", the folder decides, although 17.0 follows. Folder 2019 leads to 19041, 2022 to
// 22621 and 18 to 26100. The row name becomes the test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallerMajor,
    ::testing::Values(
        MajorCase{"Locator17", "2019", Locator::Prints, "17.9.1\r\n", sdk11_22621},
        MajorCase{"Locator16", "2022", Locator::Prints, "\r\n16.11.3\r\n", sdk10_19041},
        MajorCase{"MissingLocatorFolder2019", "2019", Locator::Missing, "", sdk10_19041},
        MajorCase{"FailedLocatorFolder18", "18", Locator::CannotStart, "", sdk11_26100},
        MajorCase{"FailedLocatorFolder2022", "2022", Locator::CannotStart, "", sdk11_22621},
        MajorCase{"WarningFirstFallsBackToFolder", "2019", Locator::Prints, "Warning: old\r\n17.0\r\n", sdk10_19041},
        MajorCase{"EmptyOutputFolder18", "18", Locator::Prints, "", sdk11_26100}),
    [](const ::testing::TestParamInfo<MajorCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::platform
