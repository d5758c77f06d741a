/*
 * Checks the small JSON record in a build folder that tells when the build was updated and last
 * run, and the note that words its age. The file tests put a commit file and sometimes a record
 * into a temporary folder, call the recording functions, then compare the record read back or its
 * raw text. The commit file decides what a record is worth: if the record is absent, malformed or
 * names another commit, reading derives one from the commit file's text and modification time. A
 * replaced clock makes the recorded times exact, so a test must set it before the call whose time
 * it checks.
 */
#include "launcher/activity/build_activity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/clock.h"
#include "records/replace_file.h"
#include "support/temp_dir.h"

namespace kelvoranth::activity {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Gives tests a wall clock that moves only through `set`. Steady time stays real and `sleep_for`
// returns at once, so only results taken from system time are repeatable.
class FixedClock : public platform::Clock {
public:
    explicit FixedClock(std::int64_t seconds) : seconds_(seconds) {}
    void set(std::int64_t seconds) { seconds_ = seconds; }
    [[nodiscard]] system_clock::time_point system_now() const override {
        // The extra 700 ms prove that times are cut to whole seconds, not rounded: 1'700'000'000.7
        // must be stored as 1700000000, where rounding would give 1700000001.
        return system_clock::time_point(std::chrono::seconds(seconds_)) + milliseconds(700);
    }
    [[nodiscard]] steady_clock::time_point steady_now() const override { return steady_clock::now(); }
    void sleep_for(nanoseconds) const override {}

private:
    std::int64_t seconds_;
};

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next call reads it. Opening truncates, so writing "two" over "one\n" leaves nothing of the
// old text.
void write(const fs::path& file, std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

void set_mtime(const fs::path& file, std::int64_t seconds) {
    // The file clock need not share the system clock's epoch, so the Unix seconds are converted
    // with `from_sys` first.
    fs::last_write_time(file,
                        fs::file_time_type::clock::from_sys(system_clock::time_point(std::chrono::seconds(seconds))));
}

// Returns the raw text, so comparisons also pin key order and explicit nulls. The fallback cannot
// be mistaken for a JSON record.
std::string stored(const fs::path& folder) {
    return records::read_whole_file(folder / build_activity_file).value_or("<none>");
}

// `clock` is declared before `use_clock`, which is built from it, and so is also destroyed after
// it. Keep that order.
class BuildActivityFiles : public ::testing::Test {
protected:
    testing::TempDir dir;
    FixedClock clock{1'700'000'000};
    platform::ClockOverride use_clock{clock};
    const fs::path& build() { return dir.path(); }
};

TEST_F(BuildActivityFiles, WithoutRecordReadsOneDerivedFromBuiltFrom) {
    write(build() / built_from_file, "  abc123\n");
    set_mtime(build() / built_from_file, 1'600'000'000);
    const auto record = read_build_activity(build());
    ASSERT_TRUE(record);
    // The spaces and newline around the commit are stripped. Whether and when the build ran cannot
    // be derived, so both stay empty instead of becoming false or zero.
    EXPECT_EQ(*record, (BuildActivity{1'600'000'000, std::nullopt, std::nullopt, false, "abc123"}));
}

// The flag given to `record_build` is stored inverted as `new_install`: false gives true, and true
// gives false. The second run moves only `last_run`, from 1'700'000'100 to 1'700'000'200. The
// update then resets `ran` but keeps that time.
TEST_F(BuildActivityFiles, InstallThenRunsThenUpdateKeepLastRun) {
    write(build() / built_from_file, "one\n");
    ASSERT_TRUE(record_build(build(), false));
    EXPECT_EQ(stored(build()), R"({"updated":1700000000,"ran":false,"last_run":null,"new_install":true,"commit":"one"})");

    clock.set(1'700'000'100);
    ASSERT_TRUE(record_build_run(build()));
    clock.set(1'700'000'200);
    ASSERT_TRUE(record_build_run(build()));
    EXPECT_EQ(read_build_activity(build()), (BuildActivity{1'700'000'000, true, 1'700'000'200, true, "one"}));

    write(build() / built_from_file, "two");
    clock.set(1'700'000'300);
    ASSERT_TRUE(record_build(build(), true));
    EXPECT_EQ(read_build_activity(build()), (BuildActivity{1'700'000'300, false, 1'700'000'200, false, "two"}));
    for (const auto& entry : fs::directory_iterator(build()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST_F(BuildActivityFiles, RecordOfAnotherCommitIsNotTrustedButLendsItsLastRun) {
    write(build() / built_from_file, "new-commit");
    set_mtime(build() / built_from_file, 1'650'000'000);
    write(build() / build_activity_file,
          R"({"updated":5,"ran":true,"last_run":1690000000,"new_install":true,"commit":"old-commit"})");
    // `updated` is the commit file's time and not the stored 5, and `ran` is empty because the old
    // value described the other commit.
    EXPECT_EQ(read_build_activity(build()),
              (BuildActivity{1'650'000'000, std::nullopt, 1'690'000'000, false, "new-commit"}));

    // A start writes the derived record out.
    ASSERT_TRUE(record_build_run(build()));
    // `updated` keeps the derived 1650000000 although the clock reads 1700000000, because a run
    // sets only `ran` and `last_run`.
    EXPECT_EQ(stored(build()),
              R"({"updated":1650000000,"ran":true,"last_run":1700000000,"new_install":false,"commit":"new-commit"})");
}

// Without a commit file there is nothing to tie a record to. Recording a build is then an error,
// but recording a run succeeds and leaves no file, so a caller cannot take its success as proof of
// a record.
TEST_F(BuildActivityFiles, WithoutBuiltFromNothingIsWritten) {
    const auto recorded = record_build(build(), false);
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.error(), "No such file or directory");
    EXPECT_TRUE(record_build_run(build()));
    EXPECT_FALSE(read_build_activity(build()));
    EXPECT_FALSE(fs::exists(build() / build_activity_file));
}

TEST_F(BuildActivityFiles, WriteFailureIsReturned) {
    write(build() / built_from_file, "one");
    // Read and execute rights keep the commit file readable, so only writing the record can fail.
    fs::permissions(build(), fs::perms::owner_read | fs::perms::owner_exec);
    // A superuser passes this check despite the mode, and the expected failure would not occur.
    if (::access(build().c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore permissions";
    const auto recorded = record_build(build(), false);
    // Rights come back before the assertions, since a failed `ASSERT` returns at once and would
    // leave a folder whose entries cannot be removed.
    fs::permissions(build(), fs::perms::owner_all);
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.error(), "Permission denied");
}

struct FileCase {
    std::string_view name;
    std::string_view text;
    bool usable;
};

class RecordFileForms : public ::testing::TestWithParam<FileCase> {};

TEST_P(RecordFileForms, UsableOnlyWhenWellFormed) {
    testing::TempDir dir;
    // This must equal the commit in the rows below; otherwise even a well-formed record would be
    // replaced by the derived one.
    write(dir.path() / built_from_file, "c");
    write(dir.path() / build_activity_file, GetParam().text);
    const auto record = read_build_activity(dir.path());
    ASSERT_TRUE(record);
    // A usable record keeps its `updated` of 7; an unusable one is replaced
    // by the derived record (the file's own time).
    EXPECT_EQ(record->updated == 7, GetParam().usable);
}

// The lambda turns each case name into part of a test name, so names must be unique and use only
// letters, digits or underscores. A repeated key is refused even when both values agree.
INSTANTIATE_TEST_SUITE_P(
    Forms, RecordFileForms,
    ::testing::Values(
        FileCase{"Compact", R"({"updated":7,"ran":false,"last_run":null,"new_install":true,"commit":"c"})", true},
        FileCase{"AnyOrderExtraKey", R"( {"commit":"c","extra":[1,{}],"updated":7} )", true},
        FileCase{"OptionalKeysMissing", R"({"updated":7,"commit":"c"})", true},
        FileCase{"DuplicateKey", R"({"updated":7,"updated":7,"commit":"c"})", false},
        FileCase{"MissingCommit", R"({"updated":7})", false}, FileCase{"MissingUpdated", R"({"commit":"c"})", false},
        FileCase{"NegativeUpdated", R"({"updated":-7,"commit":"c"})", false},
        FileCase{"FractionalUpdated", R"({"updated":7.5,"commit":"c"})", false},
        FileCase{"RanNotBool", R"({"updated":7,"ran":1,"commit":"c"})", false},
        FileCase{"TrailingText", R"({"updated":7,"commit":"c"} x)", false},
        FileCase{"Malformed", R"({"updated":7,"commit":"c")", false}),
    [](const auto& row) { return std::string(row.param.name); });

struct AgeCase {
    std::uint64_t age;
    std::string_view text;
};

// The ages sit on both sides of each change of unit, at 60, 3600 and 86400 seconds. Counts round
// down: 119 seconds is still 1 minute, and 999'999 / 86'400 is about 11.57, giving 11 days.
TEST(BuildActivityNote, AgeTable) {
    FixedClock clock{1'000'000};
    platform::ClockOverride use_clock{clock};
    const AgeCase cases[] = {{0, "just now"},         {59, "just now"},        {60, "1 minute ago"},
                             {119, "1 minute ago"},   {120, "2 minutes ago"},  {3599, "59 minutes ago"},
                             {3600, "1 hour ago"},    {7199, "1 hour ago"},    {7200, "2 hours ago"},
                             {86399, "23 hours ago"}, {86400, "1 day ago"},    {172799, "1 day ago"},
                             {172800, "2 days ago"},  {999'999, "11 days ago"}};
    // The subtraction is unsigned, so an age must not exceed 1'000'000 or the time wraps round;
    // the largest case leaves 1.
    for (const auto& [age, text] : cases) EXPECT_EQ(build_activity_note(1'000'000 - age), text) << age;
    // A time ahead of the clock, as after the clock was set back, must read as new and not as a
    // huge wrapped age.
    EXPECT_EQ(build_activity_note(2'000'000), "just now");
}

}  // namespace
}  // namespace kelvoranth::activity
