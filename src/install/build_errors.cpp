// The well-known causes of a failed build, tried in a fixed order over the
// whole log: the first cause that matches decides, even when its line comes
// later than another cause's.
#include "install/build_errors.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "install/cargo_refusal.h"
#include "install/offline_signs.h"
#include "install/toolchain_probe.h"
#include "launcher/workspace/text.h"
#include "platform/os_error_classes.h"
#include "platform/system.h"

namespace kelvoranth::install {
namespace {

using platform::mentions_os_error;
using platform::OsErrorClass;

// Adjacent literals are joined with nothing between them, so each piece of these sentences carries
// its own space at the break. The finished sentence replaces the caller's failure text entirely,
// which is why it has to name both the cause and the next button to press.
constexpr std::string_view drive_gone_message =
    "The drive with the install folder stopped responding or was disconnected during the build, so the build could "
    "not write its files. This is the drive, not the project: check its cable and power (an external drive works "
    "best plugged straight into the PC), let Windows scan and repair it, or move the install folder to an internal "
    "drive in Settings \u203a Storage. Then press Install again.";
// Returned by classify_build_lines and by drive_full_message alike, so a change of wording here
// shows up in both places.
constexpr std::string_view disk_full_message =
    "The drive is full, so the build could not write its files. Free space on the drive with the install folder "
    "(Settings \u203a Storage) and on the one with your user folder, where Rust keeps its downloads: a build needs "
    "several GB. Then press Install again.";
// The two libraries named here are examples for the reader; the names that lead to this sentence
// are those in windows_sdk_libraries.
constexpr std::string_view windows_sdk_message =
    "The Windows SDK is missing or incomplete, so Rust cannot link the program (LNK1181: a Windows library such as "
    "kernel32.lib or dbghelp.lib was not found). Press Fix and verify to install the C++ build tools with it, or add "
    "the Windows 11 SDK in the Visual Studio Installer (Modify, Individual components), then press Install again.";
constexpr std::string_view application_control_message =
    "Windows blocked the programs the build makes (os error 4551: an Application Control policy). Smart App "
    "Control, or a policy set by your school or workplace, refuses new unsigned programs, and building a project "
    "from source makes many. Check Windows Security, App & browser control, Smart App Control: while it is On, "
    "projects cannot be built on this PC. Turning it off is your choice; on some Windows versions it cannot be "
    "turned back on without resetting Windows. On a managed PC, ask its administrator. Antivirus exclusions do not "
    "change this policy.";
constexpr std::string_view cargo_folder_refused_message =
    "Windows refused access to Rust's download folder (.cargo), so Cargo could not keep the project's libraries. "
    "The launcher tried its own Cargo folder too. Antivirus may be holding the files: allow the launcher's install "
    "folder and the .cargo folder in your user folder, or delete the .cargo\\registry folder there, then press "
    "Install again.";
constexpr std::string_view registry_unreachable_message =
    "The build needs the project's libraries from crates.io, which could not be reached: connect this PC to the "
    "internet, then press Install again.";
constexpr std::string_view mingw_libgcc_message =
    "Rust is set up for MinGW (the -gnu toolchain), and its linker cannot find MinGW's libgcc. The launcher builds "
    "with Visual C++ instead when the C++ build tools are installed: press Fix and verify to install them, then "
    "press Install again. Or run `rustup default stable-msvc` in a terminal.";
// Kept apart from the libgcc sentence because the log signs differ: there the linker runs and
// misses a library, here the tools themselves are absent. The libgcc test comes first, so a log
// with both signs gets that sentence.
constexpr std::string_view mingw_tools_message =
    "Rust is set up for MinGW (the -gnu toolchain), and MinGW's tools (gcc, dlltool) are not on this PC. The "
    "launcher builds with Visual C++ instead when the C++ build tools are installed: press Fix and verify to "
    "install them, then press Install again. Or run `rustup default stable-msvc` in a terminal.";
constexpr std::string_view msvc_libs_message =
    "The C++ build tools are missing their libraries, so Rust cannot link the program (LNK1104: msvcrt.lib). Press "
    "Fix and verify to add them, or add the MSVC C++ x64/x86 build tools and a Windows SDK in the Visual Studio "
    "Installer (Modify, Individual components), then press Install again.";

// Names must be lower case, because they are searched in a lowered copy of the line. Keep the
// count equal to the number of names: with fewer names the rest would be empty views, and an empty
// view is found in any text, so every line with the linker code would match.
constexpr std::array<std::string_view, 20> windows_sdk_libraries{
    "kernel32.lib", "dbghelp.lib", "advapi32.lib", "ntdll.lib",    "ws2_32.lib",  "bcrypt.lib", "userenv.lib",
    "user32.lib",   "gdi32.lib",   "ole32.lib",    "oleaut32.lib", "shell32.lib", "uuid.lib",   "synchronization.lib",
    "crypt32.lib",  "secur32.lib", "winmm.lib",    "d3d12.lib",    "dxgi.lib",    "dxguid.lib"};
// The C runtime's libraries, paired with lnk1104, while the list above is paired with lnk1181. The
// same rules on lower case and on the count hold here.
constexpr std::array<std::string_view, 4> c_runtime_libraries{"msvcrt.lib", "vcruntime.lib", "libcmt.lib", "msvcprt.lib"};

// Case-sensitive; callers that want to ignore case pass an already lowered text and a lower-case
// part.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// True at the first line that passes, so later lines are not tested. An empty log gives false for
// any test, and that is how classify_build_lines comes to hand back the caller's own failure for
// it.
template <class Test>
bool any_line(std::span<const std::string> lines, Test test) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return test(line); });
}

bool contains_any(std::string_view text, std::span<const std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return contains(text, part); });
}

// A linker error code and, on the same line, one of the libraries it names.
bool mentions_linker_code_with(std::span<const std::string> lines, std::string_view code,
                               std::span<const std::string_view> libraries) {
    // Code and library must share a line: a LNK1181 about some other library stays unmatched even
    // when kernel32.lib appears elsewhere in the log. The code has to be passed in lower case,
    // since the line is lowered first.
    return any_line(lines, [&](const std::string& line) {
        const std::string lower = workspace::ascii_lower(line);
        return contains(lower, code) && contains_any(lower, libraries);
    });
}

// Looser than mentions_cargo_access_denied: the refusal and the folder name may stand on different
// lines, so an error on one line and its path on another still match. It also knows the folder
// name cargo-home, but not the bare word registry.
bool mentions_cargo_folder_refused(std::span<const std::string> lines) {
    return any_line(lines, [](const std::string& line) { return mentions_os_error(line, OsErrorClass::refused); }) &&
           any_line(lines,
                    [](const std::string& line) { return contains(line, ".cargo") || contains(line, "cargo-home"); });
}

}  // namespace

bool mentions_drive_gone(std::span<const std::string> lines) {
    return any_line(lines, [](const std::string& line) { return mentions_os_error(line, OsErrorClass::drive_gone); });
}

// Any one of three signs on a single line is enough. For example, "Error calling dlltool
// 'dlltool.exe': program not found" passes at the second test; the third catches other wordings
// that name dlltool and say the program was not found.
bool mentions_mingw_tools_missing(std::span<const std::string> lines) {
    return any_line(lines, [](const std::string& line) {
        const std::string lower = workspace::ascii_lower(line);
        if (contains(lower, "failed to find tool") && contains(lower, "gcc")) return true;
        if (contains(lower, "error calling dlltool")) return true;
        return contains(lower, "dlltool") && contains(lower, "program not found");
    });
}

bool mentions_msvc_libs_missing(std::span<const std::string> lines) {
    return mentions_linker_code_with(lines, "lnk1104", c_runtime_libraries);
}

// The refusal and the folder must be on the same line here, so a refused write elsewhere in the
// project does not count merely because another line mentions .cargo. The folder names are matched
// in lower case as written.
bool mentions_cargo_access_denied(std::span<const std::string> lines) {
    return any_line(lines, [](const std::string& line) {
        return mentions_os_error(line, OsErrorClass::refused) &&
               (contains(line, ".cargo") || contains(line, "registry"));
    });
}

// The view points at a constant with static storage, so callers may keep it for as long as they
// like.
std::string_view drive_full_message() noexcept { return disk_full_message; }

std::string classify_build_lines(std::span<const std::string> log, std::string failure) {
    if (mentions_drive_gone(log)) return std::string(drive_gone_message);
    if (any_line(log, [](const std::string& line) { return is_disk_full_message(line); }))
        return std::string(disk_full_message);
    // "LINK : fatal error LNK1181: cannot open input file 'kernel32.lib'" is lowered and matches
    // both parts. The same error for a library outside the list falls through to the tests below.
    if (mentions_linker_code_with(log, "lnk1181", windows_sdk_libraries)) return std::string(windows_sdk_message);
    // Either the error number or the words of the message will do, so a line that carries just one
    // of them is still recognised.
    if (any_line(log, [](const std::string& line) {
            return contains(line, "os error 4551") || contains(line, "Application Control policy has blocked");
        }))
        return std::string(application_control_message);
    // Asked before the general .cargo test, which would otherwise answer first with its Windows
    // wording. Without a sentence from here the tests below go on. This function is no template,
    // so the branch must still compile on Windows, although it does not run there.
    if constexpr (!platform::is_windows_system) {
        if (auto refused = cargo_folder_refusal_sentence(log)) return std::move(*refused);
    }
    if (mentions_cargo_folder_refused(log)) return std::string(cargo_folder_refused_message);
    if (mentions_registry_unreachable(log)) return std::string(registry_unreachable_message);
    // Two wordings because linkers differ in how they report a missing library. As a substring,
    // -lgcc also covers longer names such as -lgcc_eh.
    if (any_line(log, [](const std::string& line) {
            return contains(line, "unable to find library -lgcc") || contains(line, "cannot find -lgcc");
        }))
        return std::string(mingw_libgcc_message);
    if (mentions_mingw_tools_missing(log)) return std::string(mingw_tools_message);
    if (mentions_msvc_libs_missing(log)) return std::string(msvc_libs_message);
    return failure;
}

// The log is copied under the lock and classified after `held` has gone out of scope, so the many
// scans do not keep other users of the job waiting. If the lock cannot be had, the failure goes
// back unchanged.
std::string classify_build_error(Guarded<jobs::Job>& job, std::string failure) {
    std::vector<std::string> log;
    if (auto held = job.lock()) {
        log = (*held)->log.copy_from();
    } else {
        return failure;
    }
    return classify_build_lines(log, std::move(failure));
}

}  // namespace kelvoranth::install
