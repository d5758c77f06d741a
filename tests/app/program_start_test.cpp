// The real program as a player starts it: the headless face never loads GTK
// or WebKit, the window face is found beside the program (never along a
// search path, never in the working folder), a missing or broken module is
// a sentence and a failure, and an odd settings.json never hangs a start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/captured_run.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// A home of its own for each run, no display and no outside folders.
platform::Command program_command(const fs::path& program, std::vector<std::string> args, const fs::path& home) {
    platform::Command command;
    command.program = program;
    command.args = std::move(args);
    command.working_dir = home;
    command.set_env("HOME", home.native());
    command.set_env("XDG_DATA_HOME", (home / "data").native());
    command.set_env("USER", "kvtester");
    for (const char* name : {"APPDATA", "LOCALAPPDATA", "DISPLAY", "WAYLAND_DISPLAY", "LD_LIBRARY_PATH", "LD_PRELOAD"})
        command.remove_env(name);
    return command;
}

platform::CapturedRun run(const platform::Command& command) {
    // A start that hangs fails here instead of holding up the whole run.
    auto done = platform::run_captured(command, {.time_limit = std::chrono::seconds(120)});
    EXPECT_TRUE(done) << done.error();
    return done ? std::move(*done) : platform::CapturedRun{};
}

struct HeadlessCase {
    const char* name;
    std::vector<std::string> args;
};

class HeadlessStart : public ::testing::TestWithParam<HeadlessCase> {};

// The loader lists each library it maps; the window libraries cost a cold
// start hundreds of milliseconds, so none of them may be among them.
TEST_P(HeadlessStart, LoadsNoWindowLibrary) {
    kelvoranth::testing::TempDir home;
    platform::Command command = program_command(KV_PROGRAM, GetParam().args, home.path());
    command.set_env("LD_DEBUG", "files");
    const platform::CapturedRun done = run(command);
    ASSERT_TRUE(done.exit.code.has_value());
    EXPECT_TRUE(done.error.find("file=libc.so") != std::string::npos) << "the loader listed nothing:\n" << done.error;
    for (const char* library : {"libgtk-3", "libwebkit2gtk", "libjavascriptcoregtk", "kelvoranth-window"})
        EXPECT_EQ(done.error.find(library), std::string::npos) << library;
}

INSTANTIATE_TEST_SUITE_P(Commands, HeadlessStart,
                         ::testing::Values(HeadlessCase{"version", {"cli", "version"}},
                                           HeadlessCase{"help", {"cli", "help"}},
                                           HeadlessCase{"parse_failure", {"cli", "bogus", "--json"}}),
                         kv_test::RowName{});

// The program copied into a folder of its own, with whatever module beside it.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::optional<fs::path>& module_source) {
        fs::create_directories(bin());
        // A hard link is a program file of its own folder as much as a copy
        // is, without copying a sanitizer build's many megabytes.
        std::error_code not_linked;
        fs::create_hard_link(KV_PROGRAM, bin() / "kelvoranth", not_linked);
        if (not_linked) fs::copy_file(KV_PROGRAM, bin() / "kelvoranth");
        if (module_source) fs::copy_file(*module_source, bin() / "kelvoranth-window.so");
        // Decoys where a search would look: the working folder and LD_LIBRARY_PATH.
        fs::create_directories(decoys());
        fs::copy_file(KV_STUB_NO_ENTRY, decoys() / "kelvoranth-window.so");
        fs::create_directories(elsewhere());
        fs::create_symlink(bin() / "kelvoranth", elsewhere() / "kv");
    }
    [[nodiscard]] fs::path bin() const { return fs::canonical(temp_.path()) / "bin"; }
    [[nodiscard]] fs::path decoys() const { return temp_.path() / "decoys"; }
    [[nodiscard]] fs::path elsewhere() const { return temp_.path() / "elsewhere"; }

    // Started for the window through a link in another folder, from the decoys.
    [[nodiscard]] platform::CapturedRun start_window() const {
        platform::Command command = program_command(elsewhere() / "kv", {}, temp_.path());
        command.working_dir = decoys();
        command.set_env("LD_LIBRARY_PATH", decoys().native());
        return run(command);
    }

private:
    kelvoranth::testing::TempDir temp_;
};

TEST(WindowStart, OpensTheModuleBesideTheProgramItself) {
    const ProgramCopy copy(fs::path(KV_STUB_MODULE));
    const platform::CapturedRun done = copy.start_window();
    EXPECT_EQ(done.exit.code, 41) << done.error;
    EXPECT_EQ(done.output, (copy.elsewhere() / "kv").native() + "\n");
}

// The real module beside the real program: opened by its absolute path only
// now, and only it brings the window libraries in. Without a display the
// shell itself then refuses, with its own sentence.
TEST(WindowStart, RealModuleBringsTheWindowLibrariesOnlyWhenTheWindowStarts) {
    kelvoranth::testing::TempDir home;
    platform::Command command = program_command(KV_PROGRAM, {}, home.path());
    command.set_env("LD_DEBUG", "files");
    const platform::CapturedRun done = run(command);
    EXPECT_EQ(done.exit.code, 1);
    const std::string module = fs::canonical(KV_WINDOW_MODULE).native();
    EXPECT_NE(done.error.find("file=" + module + " [0];  dynamically loaded by"), std::string::npos) << done.error;
    EXPECT_NE(done.error.find("file=libwebkit2gtk-4.1.so.0 [0];  needed by " + module), std::string::npos);
    EXPECT_NE(done.error.find("Kelvoranth could not start: The display could not be opened.\n"), std::string::npos);
}

// Only the entry leaves the module: the launcher code it carries can clash
// with nothing the program or the window libraries define.
TEST(WindowModuleFile, ExportsItsOneEntryOnly) {
    platform::Command command;
    command.program = "nm";
    command.args = {"--dynamic", "--defined-only", "--format=just-symbols", KV_WINDOW_MODULE};
    const platform::CapturedRun done = run(command);
    ASSERT_EQ(done.exit.code, 0) << done.error;
    EXPECT_EQ(done.output, "kelvoranth_window_main\n");
}

struct MissingModuleCase {
    const char* name;
    std::optional<fs::path> module;  // none: no file beside the program
};

class WindowStartWithoutModule : public ::testing::TestWithParam<MissingModuleCase> {};

TEST_P(WindowStartWithoutModule, SaysSoAndFails) {
    const ProgramCopy copy(GetParam().module);
    const platform::CapturedRun done = copy.start_window();
    EXPECT_EQ(done.exit.code, 1);
    EXPECT_EQ(done.output, "");
    const std::string sentence =
        "Kelvoranth could not start its window: the window module " + (copy.bin() / "kelvoranth-window.so").native();
    EXPECT_TRUE(done.error.starts_with(sentence)) << done.error;
}

INSTANTIATE_TEST_SUITE_P(
    Modules, WindowStartWithoutModule,
    ::testing::Values(MissingModuleCase{"missing", std::nullopt},
                      MissingModuleCase{"foreign", fs::path(KV_STUB_NO_ENTRY)},
                      MissingModuleCase{"not_a_module", fs::path(KV_FIXTURES_DIR) / "app" / "page" / "index.html"}),
    kv_test::RowName{});

// Every start reads settings.json, the headless one included: a FIFO there
// must neither block the start nor be replaced.
TEST(HeadlessStartSettings, FifoNamedSettingsIsPassedOverAndKept) {
    kelvoranth::testing::TempDir home;
    const fs::path settings = home.path() / "data" / "Kelvoranth";
    fs::create_directories(settings);
    ASSERT_EQ(::mkfifo((settings / "settings.json").c_str(), 0600), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"cli", "help"}, std::vector<std::string>{"cli", "settings", "--json"}}) {
        SCOPED_TRACE(args[1]);
        const platform::CapturedRun done = run(program_command(KV_PROGRAM, args, home.path()));
        EXPECT_TRUE(done.exit.code.has_value());
        EXPECT_EQ(fs::symlink_status(settings / "settings.json").type(), fs::file_type::fifo);
    }
}

// The start reads settings.json once for the proxy and the command line's
// state starts from that read: what it could not use is told once, by a
// command that loads the state, and never by one that answers without it.
TEST(HeadlessStartSettings, AValueThatCannotBeUsedIsToldOnceByACommandWithAState) {
    kelvoranth::testing::TempDir home;
    const fs::path settings = home.path() / "data" / "Kelvoranth";
    fs::create_directories(settings);
    std::ofstream(settings / "settings.json") << R"({"render_scale": "big", "developer_mode": true})";
    const auto told = [](const std::string& error) {
        std::size_t count = 0;
        for (std::size_t at = error.find("render_scale was not a number"); at != std::string::npos;
             at = error.find("render_scale was not a number", at + 1))
            ++count;
        return count;
    };
    const platform::CapturedRun status = run(program_command(KV_PROGRAM, {"cli", "status", "--json"}, home.path()));
    EXPECT_EQ(told(status.error), 1U) << status.error;
    const platform::CapturedRun help = run(program_command(KV_PROGRAM, {"cli", "help"}, home.path()));
    EXPECT_EQ(told(help.error), 0U) << help.error;
}

}  // namespace
}  // namespace kelvoranth::app
