// The build error classes: which sentence a failed build's log earns, and
// the order in which the causes are tried.
#include "install/build_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

// Earned by os errors 19, 5 and 116, which say that the device itself is failing or gone. Error
// 21, a folder in the way, is a path problem and keeps the build's own text. A drive error in the
// first line, before cargo starts compiling, still counts and wins over a later full drive.
const std::string drive_gone =
    "The drive with the install folder stopped responding or was disconnected during the build, so the build could "
    "not write its files. This is the drive, not the project: check its cable and power (an external drive works "
    "best plugged straight into the PC), let Windows scan and repair it, or move the install folder to an internal "
    "drive in Settings \u203a Storage. Then press Install again.";
// Error 28 is a full drive and 122 a used-up quota; both get this text, and the match ignores
// case. It wins over an LNK1181 further down and over a download that broke off for lack of space,
// because those can simply follow from the full drive.
const std::string disk_full =
    "The drive is full, so the build could not write its files. Free space on the drive with the install folder "
    "(Settings \u203a Storage) and on the one with your user folder, where Rust keeps its downloads: a build needs "
    "several GB. Then press Install again.";
// LNK1181 alone is not enough: the file named with it must be a Windows library. 'kernel32.lib'
// leads here in small letters or capitals, while 'gamecore.lib' leaves the build's text as it is.
const std::string windows_sdk =
    "The Windows SDK is missing or incomplete, so Rust cannot link the program (LNK1181: a Windows library such as "
    "kernel32.lib or dbghelp.lib was not found). Press Fix and verify to install the C++ build tools with it, or add "
    "the Windows 11 SDK in the Visual Studio Installer (Modify, Individual components), then press Install again.";
// Either sign is enough, the code 4551 or the sentence about the policy, since a log may hold just
// one of them.
const std::string application_control =
    "Windows blocked the programs the build makes (os error 4551: an Application Control policy). Smart App "
    "Control, or a policy set by your school or workplace, refuses new unsigned programs, and building a project "
    "from source makes many. Check Windows Security, App & browser control, Smart App Control: while it is On, "
    "projects cannot be built on this PC. Turning it off is your choice; on some Windows versions it cannot be "
    "turned back on without resetting Windows. On a managed PC, ask its administrator. Antivirus exclusions do not "
    "change this policy.";
// This system's words for a Cargo folder that takes no writes, naming it.
std::string cargo_denied(const std::string& folder) {
    // The folder appears twice, in the explanation and in the command, and both times it is the
    // Cargo folder itself: "/home/pat/.cargo/registry/cache/..." is cut down to
    // "/home/pat/.cargo". Errors 13 and 1 both lead here.
    return "Cargo could not write in its download folder " + folder +
           " (permission denied): the folder or a file in it belongs to another user or is read-only. Give your user "
           "the folder back (for example `sudo chown -R $USER " +
           folder + "`), then press Install again.";
}
std::string cargo_read_only(const std::string& folder) {
    // Error 30 gets its own words because changing the owner of a folder does not help on a drive
    // mounted read-only. It needs a Cargo folder in the log as well: the same error on
    // "/p/target/x" alone keeps the build's text.
    return "Cargo could not write in its download folder " + folder +
           " (read-only file system): the drive it is on is mounted read-only. Mount it for writing, or set "
           "CARGO_HOME to a folder on a drive you can write to, then press Install again.";
}
// The linker says this in two ways, "cannot find -lgcc" and "unable to find library -lgcc". A
// longer name with the same start, "-lgcc_eh", leads here too.
const std::string mingw_libgcc =
    "Rust is set up for MinGW (the -gnu toolchain), and its linker cannot find MinGW's libgcc. The launcher builds "
    "with Visual C++ instead when the C++ build tools are installed: press Fix and verify to install them, then "
    "press Install again. Or run `rustup default stable-msvc` in a terminal.";
// dlltool counts only together with "program not found"; a note that it is running is no cause.
// For gcc the sign is "Failed to find tool" with the compiler's prefixed name.
const std::string mingw_tools =
    "Rust is set up for MinGW (the -gnu toolchain), and MinGW's tools (gcc, dlltool) are not on this PC. The "
    "launcher builds with Visual C++ instead when the C++ build tools are installed: press Fix and verify to "
    "install them, then press Install again. Or run `rustup default stable-msvc` in a terminal.";
// LNK1104 needs a C runtime library beside it. The text names msvcrt.lib even when the log names
// libcmt.lib, while a game.exe that cannot be opened is a different problem and keeps the build's
// text.
const std::string msvc_libs =
    "The C++ build tools are missing their libraries, so Rust cannot link the program (LNK1104: msvcrt.lib). Press "
    "Fix and verify to add them, or add the MSVC C++ x64/x86 build tools and a Windows SDK in the Visual Studio "
    "Installer (Modify, Individual components), then press Install again.";
// Two things must come together: a failed download from crates.io and a connection or name lookup
// that failed for it. An answer of 503 means the registry was reached, and an unknown host in a
// git line belongs to another download, so neither earns this text.
const std::string registry_unreachable =
    "The build needs the project's libraries from crates.io, which could not be reached: connect this PC to the "
    "internet, then press Install again.";
// Stands for the text the caller already has. classify_build_lines hands it back unchanged when no
// cause fits, so a row expecting it says that the log must not match.
const std::string own_failure = "cargo ended with exit code: 101";

struct LogCase {
    std::string name;
    // Lines in log order. A cause may be spread over several of them, so a row can hold the
    // refusal and the folder apart.
    std::vector<std::string> log;
    std::string expected;
};

class BuildLogClass : public ::testing::TestWithParam<LogCase> {};

TEST_P(BuildLogClass, ReportsTheFirstMatchingClass) {
    // Whole sentences are compared, so a changed word in one of the messages has to be changed in
    // the constants above too.
    EXPECT_EQ(classify_build_lines(GetParam().log, own_failure), GetParam().expected);
}

// The last Cargo folder shown is the one named: the path after "failed to create directory" gives
// "/d/Kelvoranth/cargo-home", not the .cargo mentioned before it. A quoted path is read from its
// opening quote, which keeps the space in "/home/pat smith/.cargo". With just ".cargo\registry"
// and no path before it, the usual "~/.cargo" is named. A refusal with no Cargo folder at all does
// not end the search: "Permission denied" followed by "cannot find -lgcc" still reaches the libgcc
// text.
INSTANTIATE_TEST_SUITE_P(
    Rules, BuildLogClass,
    ::testing::Values(
        LogCase{"empty log keeps the build's text", {}, own_failure},
        LogCase{"unknown cause keeps the build's text", {"error[E0308]: mismatched types"}, own_failure},
        LogCase{"drive gone in a git line before the build",
                {"error: unable to write file: No such device (os error 19)", "   Compiling demo v0.1.0",
                 "No space left on device (os error 28)"},
                drive_gone},
        LogCase{"an I/O error is a drive gone", {"error: Input/output error (os error 5)"}, drive_gone},
        LogCase{"a stale network handle is a drive gone", {"error: Stale file handle (os error 116)"}, drive_gone},
        LogCase{"a folder in the way is no drive gone", {"error: Is a directory (os error 21)"}, own_failure},
        LogCase{"early disk full beats a later missing SDK",
                {"error: failed to write /p/target/x.rlib: Disk quota exceeded (os error 122)",
                 "LINK : fatal error LNK1181: cannot open input file 'kernel32.lib'"},
                disk_full},
        LogCase{"disk full in capitals", {"error: write failed (OS ERROR 28)"}, disk_full},
        LogCase{"no space left on device", {"error: No space left on device (os error 28)"}, disk_full},
        LogCase{"a folder not empty is no full disk", {"error: Directory not empty (os error 39)"}, own_failure},
        LogCase{"LNK1181 with another library only",
                {"LINK : fatal error LNK1181: cannot open input file 'gamecore.lib'"},
                own_failure},
        LogCase{"LNK1181 and the library in capitals",
                {"LINK : FATAL ERROR LNK1181: CANNOT OPEN INPUT FILE 'KERNEL32.LIB'"},
                windows_sdk},
        LogCase{"application control by code",
                {"error: could not execute build script (os error 4551)"},
                application_control},
        LogCase{"application control by words",
                {"An Application Control policy has blocked this file."},
                application_control},
        LogCase{"access denied and the cargo path on another line",
                {"error: failed to open file: Permission denied (os error 13)",
                 "  in /home/pat/.cargo/registry/cache/index.crates.io/serde-1.0.crate"},
                cargo_denied("/home/pat/.cargo")},
        LogCase{"access denied in the launcher's own Cargo folder",
                {"Operation not permitted (os error 1): /data/Kelvoranth/cargo-home/registry"},
                cargo_denied("/data/Kelvoranth/cargo-home")},
        LogCase{"the last folder shown is the one cargo failed in",
                {"The .cargo folder in your user folder refuses writing, so Cargo keeps this build's downloads in "
                 "/d/Kelvoranth/cargo-home.",
                 "  failed to create directory `/d/Kelvoranth/cargo-home/git/db/dep-a6e9c816bc57a81e`",
                 "  Read-only file system (os error 30)"},
                cargo_read_only("/d/Kelvoranth/cargo-home")},
        LogCase{"a folder with spaces quoted by cargo",
                {"error: failed to open `/home/pat smith/.cargo/registry/index`: Permission denied (os error 13)"},
                cargo_denied("/home/pat smith/.cargo")},
        LogCase{"no folder shown names the usual one",
                {"error: Permission denied (os error 13)", "note: .cargo\\registry"},
                cargo_denied("~/.cargo")},
        LogCase{"a read-only file system without a cargo folder is no cargo refusal",
                {"error: failed to write /p/target/x: Read-only file system (os error 30)"},
                own_failure},
        LogCase{"access denied without a cargo folder goes on to later rules",
                {"Permission denied (os error 13)", "ld: cannot find -lgcc"},
                mingw_libgcc},
        LogCase{"the sparse index refused, as cargo writes it",
                {"    Updating crates.io index",
                 "warning: spurious network error (1 try remaining): [7] Could not connect to server (Failed to "
                 "connect to 127.0.0.1 port 9 after 0 ms: Could not connect to server)",
                 "error: failed to get `itoa` as a dependency of package `q v0.1.0 (/tmp/q)`", "",
                 "Caused by:", "  download of config.json failed", "",
                 "Caused by:", "  failed to download from `https://index.crates.io/config.json`", "", "Caused by:",
                 "  [7] Could not connect to server (Failed to connect to 127.0.0.1 port 9 after 0 ms: Could not "
                 "connect to server)"},
                registry_unreachable},
        LogCase{"a crate's file with no name lookup",
                {"error: failed to download from `https://static.crates.io/crates/itoa/1.0.11/download`", "",
                 "Caused by:", "  [6] Could not resolve hostname (Could not resolve host: static.crates.io)"},
                registry_unreachable},
        LogCase{"the registry answering with an error is no lost network",
                {"fatal: unable to access 'https://h/r.git/': Could not resolve host: h",
                 "error: failed to download from `https://index.crates.io/config.json`", "", "Caused by:",
                 "  failed to get successful HTTP response from `https://index.crates.io/config.json`, got 503"},
                own_failure},
        LogCase{"a git dependency out of reach is not the registry",
                {"error: failed to load source for dependency `engine`", "",
                 "Caused by:", "  Unable to update https://github.com/maker/engine", "",
                 "Caused by:", "  failed to fetch into: /h/.cargo/git/db/engine-1", "",
                 "Caused by:", "  [6] Could not resolve hostname (Could not resolve host: github.com)"},
                own_failure},
        LogCase{"a full drive while downloading is the full drive",
                {"error: failed to download from `https://static.crates.io/crates/itoa/1.0.11/download`",
                 "  No space left on device (os error 28)", "  Connection timed out"},
                disk_full},
        LogCase{"libgcc_eh counts as libgcc", {"x86_64-w64-mingw32-ld: cannot find -lgcc_eh: No such file"}, mingw_libgcc},
        LogCase{"libgcc by its other wording", {"error: unable to find library -lgcc"}, mingw_libgcc},
        LogCase{
            "dlltool program not found", {"error: Error calling dlltool 'dlltool.exe': program not found"}, mingw_tools},
        LogCase{"dlltool named with program not found", {"warning: dlltool.exe: program not found"}, mingw_tools},
        LogCase{"dlltool alone is no cause", {"note: running dlltool on lib.def"}, own_failure},
        LogCase{"gcc tool not found",
                {"error occurred: Failed to find tool. Is `x86_64-w64-mingw32-gcc` installed?"},
                mingw_tools},
        LogCase{"LNK1104 with the C runtime", {"LINK : fatal error LNK1104: cannot open file 'libcmt.lib'"}, msvc_libs},
        LogCase{"LNK1104 with another file",
                {"LINK : fatal error LNK1104: cannot open file 'target\\release\\deps\\game.exe'"},
                own_failure}),
    kv_test::RowName{});

struct LinesCase {
    std::string name;
    std::vector<std::string> lines;
    bool expected;
};

class CargoAccessDenied : public ::testing::TestWithParam<LinesCase> {};

// Stricter than classify_build_lines, which accepts the refusal on one line and the folder on the
// next.
TEST_P(CargoAccessDenied, NeedsTheRefusalAndTheFolderOnOneLine) {
    EXPECT_EQ(mentions_cargo_access_denied(GetParam().lines), GetParam().expected);
}

// Errors 1 and 13 are refusals; error 5 is not, even with a Cargo path beside it. A refusal in
// /tmp/build does not concern Cargo's folder.
INSTANTIATE_TEST_SUITE_P(
    Lines, CargoAccessDenied,
    ::testing::Values(
        LinesCase{"refusal in cargo folder", {"Operation not permitted (os error 1) /home/p/.cargo/bin"}, true},
        LinesCase{"posix refusal in registry",
                  {"error: Permission denied (os error 13) at /home/p/.cargo/registry/index"},
                  true},
        LinesCase{"refusal and folder on two lines", {"Permission denied (os error 13)", "/home/p/.cargo/registry"}, false},
        LinesCase{"an I/O error is no refusal", {"Input/output error (os error 5) /home/p/.cargo/registry"}, false},
        LinesCase{"refusal elsewhere", {"Permission denied (os error 13) /tmp/build"}, false}),
    kv_test::RowName{});

TEST(BuildErrorOfJob, ReadsTheJobsWholeLogAndLeavesItAlone) {
    const jobs::SharedJob job = jobs::make_job();
    // The telling line is in the middle, so reading just the first or the last line would miss it.
    const std::vector<std::string> lines{"== Building", "LINK : fatal error LNK1104: cannot open file 'msvcrt.lib'",
                                         "error: could not compile `demo`"};
    (*job->lock())->log = jobs::JobLog(lines);
    // The lock taken to fill the log is a temporary that ends with its statement. Keeping it in a
    // variable would leave it held while classify_build_error reads the same job.
    EXPECT_EQ(classify_build_error(*job, own_failure), msvc_libs);
    // The job is shared, so classifying must not take lines out of its log or reorder them.
    EXPECT_EQ((*job->lock())->log, lines);
}

}  // namespace
}  // namespace kelvoranth::install
