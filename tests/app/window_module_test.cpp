// Opening the window module in this process: the entry gets the arguments
// as a C argv, and every way of not getting there (a relative name, a missing
// file, a file that is no module, a module without the entry) is one sentence
// and the failure code, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/window_entry.h"
#include "app/window_module.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// What a call wrote to its error stream.
class ErrorStream {
public:
    ErrorStream() : file_(std::tmpfile()) {}
    ~ErrorStream() { std::fclose(file_); }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;
    [[nodiscard]] std::FILE* get() const { return file_; }
    [[nodiscard]] std::string text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) out += static_cast<char>(c);
        return out;
    }

private:
    std::FILE* file_;
};

TEST(WindowModule, EntryGetsTheArgumentsAndItsCodeIsTheExitCode) {
    ErrorStream err;
    const std::vector<std::string> args{"/opt/kelvoranth/kelvoranth", "-psn_0_1", ""};
    EXPECT_EQ(run_window_module(KV_STUB_MODULE, args, err.get()), 43);
    EXPECT_EQ(err.text(), "");
}

TEST(WindowModule, PathIsTheProgramsOwnFolderWhateverTheWorkingFolder) {
    const auto path = window_module_path();
    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(path->is_absolute());
    EXPECT_EQ(path->filename(), "kelvoranth-window.so");
    EXPECT_EQ(path->parent_path(), fs::canonical("/proc/self/exe").parent_path());
}

struct RefusedCase {
    const char* name;
    // The module path to open, made in `folder`.
    std::function<fs::path(const fs::path& folder)> module;
    // The sentence after "Kelvoranth could not start its window: ", with
    // {} for the module path; the loader's own words end it where noted.
    std::string sentence;
    bool loader_words_follow;
};

class RefusedModule : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedModule, IsOneSentenceAndTheFailureCode) {
    kelvoranth::testing::TempDir temp;
    const fs::path module = GetParam().module(temp.path());
    ErrorStream err;
    const std::vector<std::string> args{"kelvoranth"};
    EXPECT_EQ(run_window_module(module, args, err.get()), window_module_missing_exit_code);

    std::string expected = "Kelvoranth could not start its window: " + GetParam().sentence;
    expected.replace(expected.find("{}"), 2, module.native());
    const std::string text = err.text();
    if (GetParam().loader_words_follow) {
        EXPECT_TRUE(text.starts_with(expected + " (")) << text;
        EXPECT_TRUE(text.ends_with(").\n")) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    } else {
        EXPECT_EQ(text, expected + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, RefusedModule,
    ::testing::Values(
        // A bare name would be searched for along LD_LIBRARY_PATH.
        RefusedCase{"bare_name", [](const fs::path&) { return fs::path("kelvoranth-window.so"); },
                    "{} is not an absolute path.", false},
        RefusedCase{"relative", [](const fs::path&) { return fs::path("./lib/kelvoranth-window.so"); },
                    "{} is not an absolute path.", false},
        RefusedCase{"missing", [](const fs::path& f) { return f / "kelvoranth-window.so"; },
                    "the window module {} could not be loaded", true},
        RefusedCase{"not_a_module",
                    [](const fs::path& f) {
                        std::ofstream(f / "kelvoranth-window.so") << "half a download";
                        return f / "kelvoranth-window.so";
                    },
                    "the window module {} could not be loaded", true},
        RefusedCase{"folder",
                    [](const fs::path& f) {
                        fs::create_directory(f / "kelvoranth-window.so");
                        return f / "kelvoranth-window.so";
                    },
                    "the window module {} could not be loaded", true},
        RefusedCase{"no_entry", [](const fs::path&) { return fs::path(KV_STUB_NO_ENTRY); },
                    "the window module {} has no entry kelvoranth_window_main.", false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::app
