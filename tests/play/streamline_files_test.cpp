// NVIDIA's Streamline files: the verification record's rules, the check of a
// real folder against it, the record written after the signature check, and
// the reading of PowerShell's answer about a signature.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/env.h"
#include "platform/signature_script.h"
#include "play/streamline/signature_check.h"
#include "play/streamline/streamline_files.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

// The lists are compared as whole vectors, so the order counts as well as the names. Order is
// visible to the user too: with no record at all, the file reported is the first of the list,
// sl.interposer.dll.
TEST(StreamlineFiles, ListsFollowTheFeatures) {
    using List = std::vector<std::string_view>;
    EXPECT_EQ(required_streamline_files(false, false), (List{"sl.interposer.dll", "sl.common.dll"}));
    // The second flag appends the DLSS pair behind the two core files, which stay first.
    EXPECT_EQ(required_streamline_files(false, true),
              (List{"sl.interposer.dll", "sl.common.dll", "sl.dlss.dll", "nvngx_dlss.dll"}));
    EXPECT_EQ(full_streamline_files(), (List{"sl.interposer.dll", "sl.common.dll", "sl.dlss_g.dll", "nvngx_dlssg.dll",
                                             "sl.reflex.dll", "sl.pcl.dll", "sl.dlss.dll", "nvngx_dlss.dll"}));
}

TEST(StreamlineFiles, FolderComesFromLocalAppData) {
    {
        // The braces end this override's lifetime before the loop below sets its own values for
        // the same variable.
        const platform::EnvOverride env(platform::EnvValues{{"LOCALAPPDATA", "/data/local"}});
        EXPECT_EQ(streamline_dir(), fs::path("/data/local/Ostrel/streamline"));
    }
    // Unset and empty are two different states of the variable, and both must give an empty path.
    // Joining onto an empty value would instead give the relative path Ostrel/streamline, looked
    // up from the working directory.
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const platform::EnvOverride env(platform::EnvValues{{"LOCALAPPDATA", unset}});
        EXPECT_EQ(streamline_dir(), fs::path()) << "an empty value counts as unset";
    }
}

// One record text and the map it must parse to, from file name to size and digest. The row names
// keep to letters, digits and underscores because googletest accepts nothing else in a
// parameterized test's name.
struct RecordCase {
    std::string name;
    std::string text;
    VerifiedRecord expected;
};
class VerifiedRecordTable : public ::testing::TestWithParam<RecordCase> {};
TEST_P(VerifiedRecordTable, Reads) { EXPECT_EQ(read_verified_record(GetParam().text), GetParam().expected); }
// A malformed line is dropped alone and its neighbours still count. A size may carry a plus sign,
// but not a minus or a leading space, and 18446744073709551616 is 2^64, one more than 64 bits
// hold. An empty digest still makes an entry, as the second tab is there; with only one tab the
// line is skipped.
INSTANTIATE_TEST_SUITE_P(
    Lines, VerifiedRecordTable,
    ::testing::Values(
        RecordCase{"two_lines", "a.dll\t12\tab\nb.dll\t+3\tcd\n", {{"a.dll", {12, "ab"}}, {"b.dll", {3, "cd"}}}},
        RecordCase{"carriage_returns_and_no_last_feed",
                   "a.dll\t1\tab\r\nb.dll\t2\tcd",
                   {{"a.dll", {1, "ab"}}, {"b.dll", {2, "cd"}}}},
        RecordCase{"size_abc_skipped", "a.dll\tabc\tab\nb.dll\t2\tcd\n", {{"b.dll", {2, "cd"}}}},
        RecordCase{"size_with_minus_or_space_skipped", "a.dll\t-1\tab\nb.dll\t 2\tcd\n", {}},
        RecordCase{"size_past_64_bits_skipped", "a.dll\t18446744073709551616\tab\n", {}},
        RecordCase{"later_line_of_a_name_wins",
                   "sl.common.dll\t1\told\nsl.common.dll\t2\tnew\n",
                   {{"sl.common.dll", {2, "new"}}}},
        RecordCase{"fields_after_a_third_tab_ignored", "a.dll\t1\tab\textra\tmore\n", {{"a.dll", {1, "ab"}}}},
        RecordCase{"too_few_fields_skipped", "a.dll\t1\nb.dll\n\n", {}},
        RecordCase{"empty_digest_kept", "a.dll\t1\t\n", {{"a.dll", {1, ""}}}}),
    kv_test::RowName{});

// This is the writing side of the format that read_verified_record parses: tabs between the three
// fields and a closing line feed, so lines can simply be joined into a record.
TEST(VerifiedRecord, LineTemplate) {
    EXPECT_EQ(verified_record_line("sl.common.dll", 42, "00ff"), "sl.common.dll\t42\t00ff\n");
}

// A Streamline folder with the two core DLLs and a record the test writes.
class StreamlineFolder : public ::testing::Test {
protected:
    StreamlineFolder() {
        // The contents need not be real DLLs, since the check compares only sizes and digests. The
        // lengths matter to the cases below: "MZ interposer" has 13 bytes and "MZ common" has 9.
        write_text(folder / "sl.interposer.dll", "MZ interposer");
        write_text(folder / "sl.common.dll", "MZ common");
    }
    // Builds the correct record line from the bytes on disk at the time of the call. A line taken
    // before a file is changed therefore keeps describing the old bytes, which the tests use to
    // provoke a mismatch.
    [[nodiscard]] std::string line_of(std::string_view name) const {
        const std::string bytes = read_text(folder / name);
        return verified_record_line(name, bytes.size(), kv_test::sha256_hex(bytes));
    }
    void write_record(std::string_view text) const { write_text(folder / "verified.txt", text); }
    // Checks the two core files against the folder's record. With the default null pointer no
    // digests are kept between calls; a test that passes its own StreamlineDigests lets a later
    // call see what an earlier one kept.
    [[nodiscard]] std::expected<void, std::string> verify(StreamlineDigests* digests = nullptr) const {
        return verify_streamline_files(folder, required_streamline_files(false, false), digests);
    }
    // The one sentence for a file that is present but has no matching record line, whatever the
    // mismatch was. A file that is absent gets a different sentence.
    static std::string unchecked(std::string_view name) {
        return std::string(name) + " is not checked as NVIDIA's: use Get NVIDIA's files";
    }

    // Must stay declared before folder: members are initialized in declaration order, and folder's
    // initializer calls temp.path().
    testing::TempDir temp;
    const fs::path folder = temp.path() / "Ostrel" / "streamline";
};

TEST_F(StreamlineFolder, PassesWhenEveryFileMatchesItsRecord) {
    write_record(line_of("sl.interposer.dll") + line_of("sl.common.dll"));
    // The second verify() runs only when the expectation fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(verify()) << verify().error();
}

TEST_F(StreamlineFolder, EachFaultGetsItsSentence) {
    const std::string interposer = line_of("sl.interposer.dll");
    const std::string common = line_of("sl.common.dll");
    std::string upper_digest = common;
    for (char& c : upper_digest)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    std::string wrong_size = interposer;
    // Overwrites the two digits after the first tab, turning size 13 into 99. The digest stays
    // right, so the size alone has to cause the refusal.
    wrong_size.replace(wrong_size.find('\t') + 1, 2, "99");
    // These names go only to SCOPED_TRACE, so unlike the parameterized rows they may contain
    // spaces.
    struct Case {
        std::string name;
        std::string record;
        std::string expected;
    };
    // The "size abc" line is dropped while reading, so it ends like a missing line. In the row
    // with two lines for sl.common.dll the later one gives 9, the file's true size, and only its
    // digest is wrong. The last row shows that names are matched by exact case.
    const std::vector<Case> cases{
        {"no record", "", unchecked("sl.interposer.dll")},
        {"size abc", "sl.interposer.dll\tabc\t" + kv_test::sha256_hex("MZ interposer") + "\n" + common,
         unchecked("sl.interposer.dll")},
        {"upper-case digest", interposer + upper_digest, unchecked("sl.common.dll")},
        {"other size", wrong_size + common, unchecked("sl.interposer.dll")},
        {"the later of two lines counts", interposer + common + "sl.common.dll\t9\tffff\n", unchecked("sl.common.dll")},
        {"name in other case", interposer + "SL.COMMON.DLL" + common.substr(common.find('\t')),
         unchecked("sl.common.dll")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write_record(row.record);
        const auto result = verify();
        // Stops here if the check passed, because error() may only be read from a failed result.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), row.expected);
    }
    // The reverse order of the duplicate row above: the later line replaces the earlier one,
    // whether that helps or harms.
    write_record(interposer + "sl.common.dll\t1\tffff\n" + common);
    EXPECT_TRUE(verify()) << "a later good line mends an earlier bad one";
}

TEST_F(StreamlineFolder, AChangeAtTheSameSizeFailsEvenThroughTheKeptDigests) {
    write_record(line_of("sl.interposer.dll") + line_of("sl.common.dll"));
    StreamlineDigests digests;
    // This passing run fills digests, so the next call with the same object has something it could
    // wrongly reuse.
    ASSERT_TRUE(verify(&digests));
    // Same length, other bytes, a later time: the kept digest is not reused.
    write_text(folder / "sl.common.dll", "MZ commoN");
    // The rewrite can fall within the file system's time resolution and leave the old timestamp,
    // so the time is moved on by hand. Size alone could not reveal the change, as both texts have
    // 9 bytes.
    fs::last_write_time(folder / "sl.common.dll",
                        fs::last_write_time(folder / "sl.common.dll") + std::chrono::seconds(5));
    const auto result = verify(&digests);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), unchecked("sl.common.dll"));
    EXPECT_FALSE(verify()) << "without kept digests as well";
}

TEST_F(StreamlineFolder, MissingFilesAndFoldersNameThemselves) {
    write_record(line_of("sl.interposer.dll") + line_of("sl.common.dll"));
    fs::remove(folder / "sl.common.dll");
    EXPECT_EQ(verify().error(), "sl.common.dll is not in " + folder.string());

    EXPECT_EQ(verify_streamline_files(temp.path() / "none", full_streamline_files()).error(),
              "no folder " + (temp.path() / "none").string());
    // An empty path is what streamline_dir() returns without LOCALAPPDATA, so the sentence ends
    // right after "no folder ".
    EXPECT_EQ(verify_streamline_files(fs::path(), full_streamline_files()).error(), "no folder ");

    // Puts back the bytes the record describes, so the folder would pass under its own path and
    // the refusal below can only come from the link.
    write_text(folder / "sl.common.dll", "MZ common");
    const fs::path linked = temp.path() / "linked";
    fs::create_directory_symlink(folder, linked);
    EXPECT_EQ(verify_streamline_files(linked, required_streamline_files(false, false)).error(),
              "no folder " + linked.string())
        << "a link to a good folder is no folder of the launcher's";
}

// An empty failure means the output must be accepted; otherwise it holds the exact sentence
// expected.
struct OutputCase {
    std::string name;
    std::string output;
    std::optional<std::string> failure;
};
class SignatureOutput : public ::testing::TestWithParam<OutputCase> {};
TEST_P(SignatureOutput, Reads) {
    const auto result = read_signature_output("sl.common.dll", GetParam().output);
    if (!GetParam().failure) {
        EXPECT_TRUE(result) << result.error();
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), *GetParam().failure);
    }
}
// Blanks around the answer and the signer are trimmed, but the signer must then equal NVIDIA
// Corporation by exact case. Text with neither a signer nor a status prefix, empty output
// included, becomes "unknown" and is refused. The lone byte FF is not valid UTF-8 and comes back
// as EF BF BD, the encoding of the replacement character U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignatureOutput,
    ::testing::Values(
        OutputCase{"nvidia", "signer:NVIDIA Corporation\r\n", std::nullopt},
        OutputCase{"trailing_space_after_the_signer", "signer: NVIDIA Corporation   \n", std::nullopt},
        OutputCase{"other_case", "signer:Nvidia Corporation\n",
                   "sl.common.dll is signed by \"Nvidia Corporation\", not by NVIDIA Corporation"},
        OutputCase{"someone_else", "signer:Evil Ltd\n",
                   "sl.common.dll is signed by \"Evil Ltd\", not by NVIDIA Corporation"},
        OutputCase{"not_signed", "status:NotSigned\r\n", "sl.common.dll is not validly signed (NotSigned)"},
        OutputCase{"hash_mismatch", "  status:HashMismatch", "sl.common.dll is not validly signed (HashMismatch)"},
        OutputCase{"short", "sign", "sl.common.dll is not validly signed (unknown)"},
        OutputCase{"nothing", "", "sl.common.dll is not validly signed (unknown)"},
        OutputCase{"an_error_text", "Get-AuthenticodeSignature : Cannot find path",
                   "sl.common.dll is not validly signed (unknown)"},
        OutputCase{"invalid_utf8_signer", "signer:NVIDIA\xff",
                   "sl.common.dll is signed by \"NVIDIA\xef\xbf\xbd\", not by NVIDIA Corporation"}),
    kv_test::RowName{});

// The path reaches PowerShell only through the environment: a file name
// made to look like script text changes nothing in the script.
TEST(SignatureScript, ThePathTravelsOnlyInTheEnvironment) {
    // The quote in the name would close a single-quoted PowerShell string if the path were pasted
    // into the script, and the rest would run as a command.
    const fs::path file = "/x/a'; Remove-Item -Recurse C:\\ ; '.dll";
    const platform::ChildCommand command = platform::signature_command("/windows", file);
    EXPECT_EQ(command.program, fs::path("/windows/System32/WindowsPowerShell/v1.0/powershell.exe"));
    // Has to hold before the next lines use end() - 1 and back().
    ASSERT_EQ(command.arguments.size(), 6U);
    EXPECT_EQ(std::vector<std::string>(command.arguments.begin(), command.arguments.end() - 1),
              (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command"}));
    // signature_script() takes no argument, so equality with it shows that the script does not
    // vary with the path.
    EXPECT_EQ(command.arguments.back(), platform::signature_script());
    EXPECT_EQ(command.arguments.back().find("Remove-Item"), std::string::npos);
    EXPECT_EQ(command.added_environment, (std::vector<platform::EnvPair>{{"KV_SIGNED_FILE", file.string()}}));
}

TEST(SignatureCheck, ThisSystemSaysItCannotCheck) {
    const auto result = check_nvidia_signature("/somewhere/sl.interposer.dll");
    ASSERT_FALSE(result);
    // The message carries only the file name, without its folder.
    EXPECT_EQ(result.error(), "sl.interposer.dll: could not run the signature check (not available on this system)");
}

// A stand-in for PowerShell: files whose bytes begin with "signed" pass.
std::expected<void, std::string> fake_check(const fs::path& file) {
    const std::string name = file.filename().string();
    // Goes through read_signature_output, so refusals in the test below carry the same sentences
    // as real answers.
    return read_signature_output(name, read_text(file).starts_with("signed") ? "signer:NVIDIA Corporation"
                                                                             : "status:NotSigned");
}

TEST_F(StreamlineFolder, TheRecordIsWrittenOnlyWhenEveryFilePasses) {
    write_text(folder / "sl.interposer.dll", "signed interposer");
    write_text(folder / "sl.common.dll", "signed common, longer");
    // A marker that parses as no record line: if it survives the refused attempt, nothing was
    // written.
    write_record("earlier record\n");
    const auto files = required_streamline_files(false, false);

    // The interposer, first in the list, still passes. The refusal comes at the second file, so
    // one success must not leave a partial record.
    write_text(folder / "sl.common.dll", "unsigned");
    const auto refused = record_verified_files(folder, files, fake_check);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "sl.common.dll is not validly signed (NotSigned)");
    EXPECT_EQ(read_text(folder / "verified.txt"), "earlier record\n");

    write_text(folder / "sl.common.dll", "signed common, longer");
    ASSERT_TRUE(record_verified_files(folder, files, fake_check));
    // The sizes are the byte counts of the two texts: "signed interposer" has 17 and "signed
    // common, longer" has 21.
    EXPECT_EQ(read_text(folder / "verified.txt"), "sl.interposer.dll\t17\t" + kv_test::sha256_hex("signed interposer") +
                                                      "\nsl.common.dll\t21\t" +
                                                      kv_test::sha256_hex("signed common, longer") + "\n");
    EXPECT_TRUE(verify()) << "what is recorded is what the check before a play accepts";

    // The checker below accepts everything, so this error must come from reading the missing file
    // for its size and digest, not from the signature check.
    fs::remove(folder / "sl.common.dll");
    EXPECT_EQ(
        record_verified_files(folder, files, [](const fs::path&) { return std::expected<void, std::string>(); }).error(),
        "sl.common.dll could not be read: No such file or directory");
}

}  // namespace
}  // namespace kelvoranth::play
