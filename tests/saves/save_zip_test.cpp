// Save ZIPs: the export's names, links, depth and limits, a target that
// exists; the import of ZIPs written by the test (libzip, our own writer,
// bytes patched where libzip would not write them), each refusal with its
// sentence and nothing left behind; the final rename that never replaces.
#include "saves/save_zip.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <functional>
#include <string>
#include <vector>

#include "save_fixtures.h"
#include "saves/save_zip_impl.h"
#include "saves/zip_writer.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"
#include "zip/zip_writer.h"

namespace kelvoranth::saves {
namespace {

namespace zw = kelvoranth::saves::testing;
using kelvoranth::testing::TempDir;
using kv_test::names_in;
using kv_test::read_text;
using kv_test::write_text;

// A file of `size` bytes without writing them (zeros, sparse).
void write_sized(const fs::path& file, std::uint64_t size) {
    // open() does not create folders, so the parent is made first. O_TRUNC drops old content, so
    // the whole length that ftruncate adds reads as zeros.
    fs::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// Turns success and failure into one string, so a table row can hold either in the same field and
// a mismatch prints the actual sentence.
std::string error_of(const SaveResult<void>& result) { return result ? "ok" : result.error().message; }

// ---- export ----

struct ExportRow {
    std::string name;
    std::function<void(const fs::path& save)> make;
    std::string outcome;  // "ok" or the sentence
    // Where the check says the refusal is: the entry's path in the save, ""
    // for the save as a whole, "?" for any one entry (listing order decides).
    std::string entry;
};

class ExportRefusals : public ::testing::TestWithParam<ExportRow> {};

// The check before the file dialog refuses what the export refuses, with the
// same sentence, and names the entry; the export then refuses it too.
TEST_P(ExportRefusals, RefusesWithItsSentenceAndWritesNothing) {
    TempDir temp;
    const fs::path save = temp.path() / "save";
    // Rows get an existing, empty folder, so a row that adds only subfolders tests a save without
    // files and not a missing save.
    fs::create_directories(save);
    GetParam().make(save);
    const auto checked = check_save_export(save);
    // The check wraps its error: the inner error carries the sentence, and entry carries the path
    // relative to the save.
    EXPECT_EQ(checked ? "ok" : checked.error().error.message, GetParam().outcome);
    if (!checked) {
        if (GetParam().entry == "?")
            EXPECT_FALSE(checked.error().entry.empty());
        else
            EXPECT_EQ(checked.error().entry.generic_string(), GetParam().entry);
    }
    // The target lies beside the save, not in it, so it cannot become an entry of its own export.
    const fs::path zip = temp.path() / "out.zip";
    const auto exported = export_save_zip(save, zip);
    EXPECT_EQ(error_of(exported), GetParam().outcome);
    if (!exported) {
        EXPECT_EQ(exported.error().kind, SaveErrorKind::invalid_data);
        // A refused export must not leave a partly written file under the chosen name.
        EXPECT_FALSE(fs::exists(zip));
    }
}

// Makes a chain of folders with one file in the deepest: two levels give d0/d1/manifest. The file
// is needed, since a save of folders alone is refused with a different sentence.
void nested(const fs::path& save, int levels) {
    fs::path folder = save;
    for (int i = 0; i < levels; ++i) folder /= "d" + std::to_string(i);
    write_text(folder / "manifest", "m");
}

// The files are empty, so only their number can reach a limit, not their total size.
void many_files(const fs::path& save, int count) {
    for (int i = 0; i < count; ++i) write_text(save / ("f" + std::to_string(i)), "");
}

// Limits are tried from both sides: 11 nested folders, 4096 files and 134217728 bytes (128 MiB)
// pass, and one more of each is refused. At twelve levels the entry named is the twelfth folder,
// d11, and not the manifest in it. The filename rule covers folders too, even an empty one that
// would add nothing to the ZIP.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExportRefusals,
    ::testing::Values(
        ExportRow{"dotted_file", [](const fs::path& s) { write_text(s / "slot.sav", "x"); },
                  "A save entry has an unsupported filename.", "slot.sav"},
        ExportRow{"dotted_empty_folder", [](const fs::path& s) { fs::create_directories(s / "a.b"); },
                  "A save entry has an unsupported filename.", "a.b"},
        ExportRow{"con", [](const fs::path& s) { write_text(s / "con", "x"); },
                  "A save entry has an unsupported filename.", "con"},
        ExportRow{"Com1", [](const fs::path& s) { write_text(s / "Com1", "x"); },
                  "A save entry has an unsupported filename.", "Com1"},
        ExportRow{"space", [](const fs::path& s) { write_text(s / "a b", "x"); },
                  "A save entry has an unsupported filename.", "a b"},
        ExportRow{"name_of_129_bytes", [](const fs::path& s) { write_text(s / std::string(129, 'a'), "x"); },
                  "A save entry has an unsupported filename.", std::string(129, 'a')},
        ExportRow{"symlink",
                  [](const fs::path& s) {
                      write_text(s / "manifest", "m");
                      // Creating a link does not need its target, so this row can be laid out
                      // whether or not the machine has that file.
                      fs::create_symlink("/etc/hostname", s / "host");
                  },
                  "The save folder contains an unsupported entry.", "host"},
        ExportRow{"fifo_never_opened", [](const fs::path& s) { kv_test::make_fifo(s / "pipe"); },
                  "The save folder contains an unsupported entry.", "pipe"},
        ExportRow{"dotted_file_in_a_subfolder",
                  [](const fs::path& s) {
                      write_text(s / "manifest", "m");
                      write_text(s / "slots" / "slot 1.sav", "x");
                  },
                  "A save entry has an unsupported filename.", "slots/slot 1.sav"},
        ExportRow{"twelve_nested_folders", [](const fs::path& s) { nested(s, 12); },
                  "The save folder is nested too deeply.", "d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11"},
        ExportRow{"eleven_nested_folders", [](const fs::path& s) { nested(s, 11); }, "ok", ""},
        ExportRow{"only_empty_folders", [](const fs::path& s) { fs::create_directories(s / "a" / "b"); },
                  "This save has no files to export.", ""},
        ExportRow{"files_4096", [](const fs::path& s) { many_files(s, 4096); }, "ok", ""},
        ExportRow{"files_4097", [](const fs::path& s) { many_files(s, 4097); }, "This save exceeds the export limits.",
                  "?"},
        ExportRow{"bytes_134217728", [](const fs::path& s) { write_sized(s / "big", 134'217'728); }, "ok", ""},
        ExportRow{"bytes_134217729", [](const fs::path& s) { write_sized(s / "big", 134'217'729); },
                  "This save exceeds the export size limit.", "big"}),
    kv_test::row_name_by(&ExportRow::name));

TEST(ExportSaveZip, HoldsOnlyTheFilesDeflatedAndStamped1980) {
    TempDir temp;
    const fs::path save = temp.path() / "save";
    // One byte gains nothing from compression, so finding deflate on this entry as well shows that
    // the method does not depend on the space saved.
    write_text(save / "manifest", "m");
    write_text(save / "savedata", std::string(10000, 's'));
    fs::create_directories(save / "empty");
    const fs::path zip = temp.path() / "out.zip";
    ASSERT_EQ(error_of(export_save_zip(save, zip)), "ok");

    std::vector<std::string> names = zw::zip_entry_names(zip);
    // Sorted first, so that the test does not depend on the order in which the export walks the
    // folder.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"7952987A/saves/manifest", "7952987A/saves/savedata"}));
    int code = 0;
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    std::tm midnight{};
    // tm_year counts from 1900, so 80 means 1980, and the zeroed month is January. That is the
    // earliest day a DOS timestamp can hold. With tm_isdst at -1, mktime works out daylight saving
    // itself.
    midnight.tm_year = 80;
    midnight.tm_mday = 1;
    midnight.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&midnight);  // libzip reads DOS times as local time
    for (zip_uint64_t i = 0; i < 2; ++i) {
        zip_stat_t facts;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &facts), 0);
        EXPECT_EQ(facts.comp_method, ZIP_CM_DEFLATE) << facts.name;
        EXPECT_EQ(facts.mtime, stamp) << facts.name;
    }
    // The archive was only read, so it is released without writing anything back.
    zip_discard(archive);
}

TEST(ExportSaveZip, ExistingTargetStaysAsItWas) {
    TempDir temp;
    write_text(temp.path() / "save" / "manifest", "m");
    const fs::path zip = temp.path() / "taken.zip";
    write_text(zip, "precious");
    const auto exported = export_save_zip(temp.path() / "save", zip);
    ASSERT_FALSE(exported);
    // A taken name has its own kind, apart from the invalid_data of a save that cannot be
    // exported.
    EXPECT_EQ(exported.error().kind, SaveErrorKind::already_exists);
    EXPECT_EQ(exported.error().message, "File exists");
    EXPECT_EQ(read_text(zip), "precious");

    // Nor through a link planted at the target.
    const fs::path linked = temp.path() / "linked.zip";
    // The link points to nothing, so an ordinary open that creates files would follow it and make
    // "victim". The link itself has to count as an existing target.
    fs::create_symlink(temp.path() / "victim", linked);
    EXPECT_EQ(error_of(export_save_zip(temp.path() / "save", linked)), "File exists");
    EXPECT_FALSE(fs::exists(temp.path() / "victim"));
}

TEST(SaveEntryName, KeepsToTheRule) {
    // Device names are refused only as a whole. "COM" lacks its digit, "COM10" has one too many,
    // and "NULL" and "con1" merely begin like a reserved name, so all of them pass.
    for (const std::string_view name : {"a", "slot_1", "A-b~c", "COM", "COM10", "LPTx", "NULL", "con1"})
        EXPECT_TRUE(is_save_entry_name(name)) << name;
    // Reserved names are matched without regard to case, and the digit 0 is included, as "nUl" and
    // "com0" show. Letters outside ASCII are refused, and so is an empty name.
    for (const std::string_view name : {"", "a.b", "a b", "CON", "nUl", "com0", "LPT9", "caf\xc3\xa9", "a/b"})
        EXPECT_FALSE(is_save_entry_name(name)) << name;
    // 128 characters is the longest name that passes.
    EXPECT_TRUE(is_save_entry_name(std::string(128, 'x')));
    EXPECT_FALSE(is_save_entry_name(std::string(129, 'x')));
}

// ---- import ----

class SaveZipImport : public ::testing::Test {
protected:
    TempDir temp;
    // Not created by the fixture, so a successful import has to make the folder itself.
    fs::path checkpoints = temp.path() / "checkpoints";
    // The name matters: its stem becomes the checkpoint's name, here "Checkpoint - My save".
    fs::path zip = temp.path() / "My save.zip";

    // Refused with `sentence`; nothing stays in the checkpoints folder and
    // nothing appeared beside it.
    void expect_refused(std::string_view sentence, const fs::path& from = {}) {
        // An empty from selects the fixture's own ZIP.
        const auto imported = import_save_zip(checkpoints, from.empty() ? zip : from);
        ASSERT_FALSE(imported) << imported->checkpoint;
        EXPECT_EQ(imported.error().message, sentence);
        // The streamed part is evaluated only when the check fails, that is when the list has an
        // entry, so front() is not called on an empty list.
        EXPECT_TRUE(names_in(checkpoints).empty()) << names_in(checkpoints).front();
        std::vector<std::string> beside = names_in(temp.path());
        // Once the checkpoints folder and the input files are taken out, a remaining name is
        // something the import left behind. When from is empty its filename is empty too, and that
        // line removes nothing.
        std::erase(beside, "checkpoints");
        std::erase(beside, zip.filename().native());
        std::erase(beside, from.filename().native());
        EXPECT_TRUE(beside.empty()) << beside.front();
    }
};

struct ImportRow {
    std::string name;
    std::vector<zw::ZipEntry> entries;
    std::string sentence;
};

class ImportRefusals : public SaveZipImport, public ::testing::WithParamInterface<ImportRow> {};

TEST_P(ImportRefusals, EachWithItsSentenceAndNoWorkFolder) {
    zw::write_zip(zip, GetParam().entries);
    expect_refused(GetParam().sentence);
}

// Several rows expect the same sentence, so each text is kept once.
const std::string unsafe = "The ZIP contains an unsafe save entry.";
const std::string two_folders = "The ZIP contains more than one save folder.";
const std::string no_manifest = "No Quastel save manifests were found in the ZIP.";

// Where a row pairs a good manifest with a bad entry, the bad one alone must sink the whole ZIP.
// In thirteen_below_key the folders a to l are twelve parts and the manifest is the thirteenth.
// "Saves" with a capital is not taken for a save folder, while 7952987A and 7952987a both are and
// count as two. In file_under_a_file the manifest already exists as a file when manifest/x needs a
// folder of that name, and the system's own error text comes through.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImportRefusals,
    ::testing::Values(
        ImportRow{"climbs_out", {zw::file("7952987A/saves/manifest"), zw::file("7952987A/saves/../../x")}, unsafe},
        ImportRow{"absolute", {zw::file("/7952987A/saves/manifest")}, unsafe},
        ImportRow{"drive_prefix", {zw::file("C:/7952987A/saves/manifest")}, unsafe},
        ImportRow{"backslash_root", {zw::file("\\x/7952987A/saves/manifest")}, unsafe},
        ImportRow{
            "symlink_mode", {zw::file("7952987A/saves/manifest"), zw::link("7952987A/saves/slot", "manifest")}, unsafe},
        ImportRow{"dotted_name", {zw::file("7952987A/saves/manifest"), zw::file("7952987A/saves/slot.sav")}, unsafe},
        ImportRow{"cp437_name", {zw::file("7952987A/saves/manifest"), zw::raw_name("7952987A/saves/\x81")}, unsafe},
        ImportRow{"nothing_after_the_key", {zw::file("7952987A/saves/manifest"), zw::file("7952987A/saves")}, unsafe},
        ImportRow{"thirteen_below_key", {zw::file("7952987A/saves/a/b/c/d/e/f/g/h/i/j/k/l/manifest")}, unsafe},
        ImportRow{"capital_saves_ignored", {zw::file("7952987A/Saves/manifest")}, no_manifest},
        ImportRow{"nothing_in_a_save_folder", {zw::file("readme"), zw::folder("7952987A/saves/")}, no_manifest},
        ImportRow{
            "keys_differ_in_case", {zw::file("7952987A/saves/manifest"), zw::file("7952987a/saves/data")}, two_folders},
        ImportRow{"two_key_folders",
                  {zw::file("a/7952987A/saves/manifest"), zw::file("b/7952987A/saves/manifest")},
                  two_folders},
        ImportRow{"bare_saves_and_game_folder",
                  {zw::file("saves/manifest"), zw::file("7952987A/saves/manifest")},
                  two_folders},
        ImportRow{"file_under_a_file",
                  {zw::file("7952987A/saves/manifest"), zw::file("7952987A/saves/manifest/x")},
                  "Not a directory"}),
    kv_test::row_name_by(&ImportRow::name));

TEST_F(SaveZipImport, DeclaredSizeSmallerThanTheData) {
    // The content has 11 characters. The size is patched to 10 afterwards, so unpacking yields one
    // byte more than the entry declares.
    zw::write_zip(zip, {zw::file("7952987A/saves/manifest", "eleven char")});
    zw::patch_declared_size(zip, "7952987A/saves/manifest", 10);
    expect_refused("A ZIP entry did not match its declared size.");
}

TEST_F(SaveZipImport, NameGivenTwice) {
    // libzip does not add a second entry under a name in use, so the duplicate is made by
    // renaming. Both names have the same length, so one can replace the other without moving other
    // bytes. On import the second file then meets the first.
    zw::write_zip(zip, {zw::file("7952987A/saves/manifest"), zw::file("7952987A/saves/manifesX")});
    zw::rename_entry(zip, "7952987A/saves/manifesX", "7952987A/saves/manifest");
    expect_refused("File exists");
}

TEST_F(SaveZipImport, TooManyEntries) {
    std::vector<std::string> names;
    // Names run from d0/ to d4096/, which is 4097 entries. All of them are folders, so folder
    // entries count towards the limit although they hold no save data.
    for (int i = 0; i < 4097; ++i) names.push_back("d" + std::to_string(i) + "/");
    zw::write_folders_zip(zip, names);
    expect_refused("This save ZIP contains too many entries.");
}

TEST_F(SaveZipImport, ZerosPastTheSizeLimitInOneEntry) {
    auto writer = zip::MemoryZipWriter::create();
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->add_file("7952987A/saves/manifest", "m"));
    // 129 << 20 is 135266304 bytes, 1 MiB more than 134217728.
    ASSERT_TRUE(writer->add_file("7952987A/saves/zeros", std::string(129U << 20, '\0')));
    auto bytes = writer->finish();
    ASSERT_TRUE(bytes);
    // The zeros shrink to less than 1 MiB, so the ZIP itself is far below its own size limit.
    // Without this check the refusal might be for the file's size and not for what it unpacks to.
    ASSERT_LT(bytes->size(), 1U << 20);
    zw::write_bytes(zip, *bytes);
    expect_refused("The extracted saves exceed the size limit.");
}

TEST_F(SaveZipImport, FileLargerThanTheLimit) {
    // The file is all zeros and so not a ZIP either. Getting the size sentence shows that the
    // length is checked before the content is parsed.
    write_sized(zip, 134'217'729);
    expect_refused("This save ZIP is too large.");
}

TEST_F(SaveZipImport, NotAZipAndAFifoThatIsNeverWaitedOn) {
    write_text(zip, "not a zip at all, just some text");
    expect_refused("Not a zip archive");
    const fs::path fifo = temp.path() / "pipe.zip";
    // Nothing writes to this FIFO, so a blocking open would hang the test. The text file from the
    // first half still lies beside it, which is why expect_refused leaves out both names.
    kv_test::make_fifo(fifo);
    expect_refused("Not a zip archive", fifo);
}

TEST_F(SaveZipImport, StemRules) {
    zw::write_zip(temp.path() / "good.zip", {zw::file("7952987A/saves/manifest")});
    // Copies one importable ZIP under another name, so only the name can cause a refusal.
    // copy_file throws if the target exists, so each name can be used once.
    const auto with_name = [&](const std::string& name) {
        const fs::path renamed = temp.path() / name;
        fs::copy_file(temp.path() / "good.zip", renamed);
        return renamed;
    };
    const std::string rename = "Rename the ZIP using up to 60 letters, numbers, spaces, hyphens, or underscores.";
    // The names break the rule in different ways: a dot inside the stem, 61 letters, a bare
    // ".zip", which std::filesystem treats as a stem without an extension, and a letter outside
    // ASCII.
    for (const std::string& name :
         std::vector<std::string>{"My save.old.zip", std::string(61, 'a') + ".zip", ".zip", "caf\xc3\xa9.zip"}) {
        SCOPED_TRACE(name);
        const auto imported = import_save_zip(checkpoints, with_name(name));
        ASSERT_FALSE(imported);
        EXPECT_EQ(imported.error().message, rename);
    }
    // The byte 0xff does not occur in valid UTF-8, so this name cannot be read as text at all and
    // gets a different sentence from the names that merely break the rule.
    const auto not_utf8 = import_save_zip(checkpoints, with_name("\xff.zip"));
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().message, "The ZIP needs a valid filename.");
    // Appending an empty path leaves a trailing separator, so the filename is empty.
    EXPECT_EQ(import_save_zip(checkpoints, temp.path() / "").error().message, "The ZIP needs a valid filename.");

    // The stem has 63 characters with its two leading spaces and one trailing space. They are
    // trimmed before the length is judged, which leaves exactly 60.
    const auto sixty = import_save_zip(checkpoints, with_name("  " + std::string(60, 'b') + " .zip"));
    ASSERT_TRUE(sixty) << sixty.error().message;
    EXPECT_EQ(sixty->name, std::string(60, 'b'));
    // The refused imports above used the same checkpoints folder, so a single name here also shows
    // that they left nothing in it.
    EXPECT_TRUE(names_in(checkpoints) == std::vector<std::string>{"Checkpoint - " + std::string(60, 'b')});
}

TEST_F(SaveZipImport, GameFolderCaseIgnoredAndFolderEntriesSkipped) {
    // The save folder may lie below other folders, and everything up to and including "saves" is
    // cut off: Backup/7952987a/saves/w/slot becomes w/slot. The dotted name readme.txt would be
    // refused inside the save, but outside it the entry is just ignored.
    zw::write_zip(zip, {zw::folder("Backup/"), zw::folder("Backup/7952987a/saves/"),
                        zw::file("Backup/7952987a/saves/manifest", "m"), zw::file("Backup/7952987a/saves/w/slot", "s"),
                        zw::file("Backup/readme.txt", "ignored")});
    const auto imported = import_save_zip(checkpoints, zip);
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->name, "My save");
    EXPECT_EQ(imported->checkpoint, checkpoints / "Checkpoint - My save");
    EXPECT_EQ(read_text(imported->checkpoint / "manifest"), "m");
    EXPECT_EQ(read_text(imported->checkpoint / "w" / "slot"), "s");
    EXPECT_EQ(names_in(imported->checkpoint), (std::vector<std::string>{"manifest", "w"}));
    EXPECT_EQ(names_in(checkpoints), std::vector<std::string>{"Checkpoint - My save"});
}

TEST_F(SaveZipImport, EncryptedEntryIsNotSupported) {
    zw::write_zip(zip, {zw::file("7952987A/saves/manifest", "m")});
    int code = 0;
    // Encryption is set on an entry that already exists, so the plain ZIP is reopened for changes.
    // They reach the disk only with zip_close, which therefore has to come before the import.
    zip_t* archive = zip_open(zip.c_str(), 0, &code);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_file_set_encryption(archive, 0, ZIP_EM_TRAD_PKWARE, "secret"), 0) << zip_strerror(archive);
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    const auto imported = import_save_zip(checkpoints, zip);
    ASSERT_FALSE(imported);
    // An encrypted entry is reported as unsupported, so a caller can tell it from a damaged or
    // refused ZIP.
    EXPECT_EQ(imported.error().kind, SaveErrorKind::unsupported);
    EXPECT_EQ(imported.error().message, "Password required to decrypt file");
    EXPECT_TRUE(names_in(checkpoints).empty());
}

TEST_F(SaveZipImport, FolderMadeUnderTheNameJustBeforeTheRenameIsNotReplaced) {
    zw::write_zip(zip, {zw::file("7952987A/saves/manifest", "m")});
    const fs::path planted = checkpoints / "Checkpoint - My save";
    // The callback runs after the unpacking and directly before the rename, so an earlier look at
    // whether the name is free cannot catch this folder. create_directory makes one level only, so
    // the import must have created the checkpoints folder by then.
    const auto imported = detail::import_save_zip_with(checkpoints, zip, [&] { fs::create_directory(planted); });
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().kind, SaveErrorKind::already_exists);
    EXPECT_EQ(imported.error().message,
              "A checkpoint with this name already exists. Rename the ZIP to import a separate copy.");
    EXPECT_TRUE(fs::is_directory(planted));
    // The planted folder is empty on purpose, as that is the kind POSIX rename() replaces without
    // an error. A manifest in it would show that this had happened.
    EXPECT_TRUE(names_in(planted).empty()) << "the planted folder was replaced";
    EXPECT_EQ(names_in(checkpoints), std::vector<std::string>{"Checkpoint - My save"}) << "no work folder left";
}

}  // namespace
}  // namespace kelvoranth::saves
