// The bridge put beside a program before it starts, over real folders: the
// program check, foreign and planted files, the current and an older bridge,
// the switch and the data folder's bounds.
#include "play/pad_bridge_deploy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bridge/bridge_image.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "records/replace_file.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

// The test compares the complete log with these texts, so a change of wording in the deploy step
// has to be made here too.
constexpr std::string_view put_line =
    "PS4/PS5 controllers: put the launcher's controller bridge beside the program; DualShock 4 and DualSense pads "
    "play as Xbox pads.";
constexpr std::string_view own_line =
    "PS4/PS5 controllers: this program already has its own xinput1_4.dll, so it is left as it is and the launcher's "
    "controller bridge is not used.";
constexpr std::string_view not_x64_line =
    "PS4/PS5 controllers: this program is not a 64-bit x86 program, so the controller bridge is not used.";
constexpr std::string_view outside_line =
    "PS4/PS5 controllers: this program is outside the launcher's folder, so the controller bridge is not put beside "
    "it.";
constexpr std::string_view off_line = "PS4/PS5 controllers: the bridge is off; removed it from the program's folder.";

// Makes missing parent folders first, so a row can plant a file anywhere. The unnamed stream
// closes at the end of its statement, so the bytes are in the file before the deploy reads it.
// Opening follows a symbolic link, so plant links after the files they point to.
void write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A DOS stub whose header offset names `header`, then "PE\0\0" and the machine.
std::string program_bytes(std::uint32_t header, std::uint16_t machine, std::size_t size = 256) {
    // The buffer has at least 64 bytes while it is filled, because the offset field takes bytes 60
    // to 63; a smaller `size` is cut at the end.
    std::string bytes(std::max<std::size_t>(size, 64), '\0');
    bytes[0] = 'M', bytes[1] = 'Z';
    // The offset is stored lowest byte first: 64 becomes 40 00 00 00 and 5000 (0x1388) becomes 88
    // 13 00 00.
    for (std::size_t i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>(header >> (8 * i));
    // Signature and machine take six bytes together and are left out when they would not fit. With
    // offset 5000 and size 6000 they do fit, so that file is well formed and only its header lies
    // far in.
    if (header + 6 <= bytes.size()) {
        // The explicit length keeps the two zero bytes, which a plain literal would lose. Four
        // bytes replace four, so the size stays the same.
        bytes.replace(header, 4, std::string("PE\0\0", 4));
        // Lowest byte first again: 0x8664 is written as 64 86.
        bytes[header + 4] = static_cast<char>(machine & 0xFF);
        bytes[header + 5] = static_cast<char>(machine >> 8);
    }
    // Cuts the file to the size asked for; at 63 bytes the last byte of the offset field is gone.
    bytes.resize(size);
    return bytes;
}

// Builds the string from pointer and length, so zero bytes inside the image do not end it early.
std::string image_text() {
    const auto image = bridge::pad_bridge_image();
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

// Carries the marker with its slash, so it counts as the launcher's own bridge, yet its bytes
// differ from the current image. That makes it a file to replace, or to remove when the bridge may
// not stay.
const std::string older_bridge = "MZ older KELVORANTH-PAD-BRIDGE/0 bytes";

// The paths of one test's folder tree. They are plain values: a row that moves `program` does not
// move `folder`, `bridge` or `temporary` with it.
struct Place {
    fs::path root, data, folder, program, bridge, temporary, outside;
};

// One row: `arrange` changes the default tree before the deploy, `on` is the switch, `lines` is
// the complete expected log, and `check` looks at the files afterwards. Empty `lines` demand that
// nothing is logged.
struct DeployCase {
    const char* name;
    std::function<void(Place&)> arrange;  // may move the program
    bool on;
    std::vector<std::string_view> lines;
    std::function<void(const Place&)> check;
};

// Compares the whole content, so an older bridge or a partly written one does not pass.
bool is_current(const fs::path& file) { return records::read_whole_file(file) == image_text(); }
std::vector<fs::path> listed(const Place& p) { return pad_bridge::read_pad_bridge_folders(p.data); }

class PadBridgeDeploy : public ::testing::TestWithParam<DeployCase> {};

// Builds a fresh tree that would get a bridge, lets the row spoil or extend it, runs the deploy
// once, then compares log and files.
TEST_P(PadBridgeDeploy, LogsItsDecisionAndLeavesTheFolderAsTheRulesSay) {
    const DeployCase& c = GetParam();
    testing::TempDir dir;
    Place p;
    p.root = dir.path();
    p.data = dir.path() / "data";
    p.folder = p.data / "target" / "game";
    p.program = p.folder / "game.exe";
    p.bridge = p.folder / pad_bridge::pad_bridge_file;
    // Spelled out instead of taken from a constant: the rows that plant something at this name
    // test the deploy only as long as it writes its new file under the same name.
    p.temporary = p.folder / "xinput1_4.dll.kelvoranth-new";
    p.outside = dir.path() / "elsewhere";
    // The default is a valid 64-bit program with its header right after the 64-byte stub, so a row
    // needs to write only what differs. It must come before `arrange`, which may overwrite, remove
    // or move it.
    write(p.program, program_bytes(64, 0x8664));
    fs::create_directories(p.outside);
    c.arrange(p);
    Guarded<jobs::Job> job;
    deploy_pad_bridge(job, c.on, p.data, p.program);
    // The lock is held until the test ends, so a row's `check` must not lock the job again.
    auto held = job.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)->log, std::vector<std::string>(c.lines.begin(), c.lines.end()));
    c.check(p);
}

void nothing(Place&) {}

// The rows go from programs that are refused, through foreign, current and older bridges and the
// switch, to the data folder's bounds and to links and pipes planted at the names the deploy uses.
INSTANTIATE_TEST_SUITE_P(
    Play, PadBridgeDeploy,
    ::testing::Values(
        DeployCase{"fresh_folder_gets_the_bridge",
                   nothing,
                   true,
                   {put_line},
                   [](const Place& p) {
                       EXPECT_TRUE(is_current(p.bridge));
                       EXPECT_FALSE(fs::exists(p.temporary));
                       // The folder has to be remembered, since the list is what a later clean-up
                       // reads to find the bridge again.
                       EXPECT_EQ(listed(p), std::vector<fs::path>{p.folder});
                   }},
        DeployCase{"program_of_63_bytes",
                   [](Place& p) {
                       // One byte short of the 64-byte stub, so the header offset cannot be read
                       // in full.
                       write(p.program, program_bytes(0, 0, 63));
                       // With a bridge of ours already there, the row also shows that a refused
                       // program loses it; the 32-bit row below shows that a foreign file stays.
                       write(p.bridge, older_bridge);
                   },
                   true,
                   {not_x64_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"header_offset_past_the_bytes_read",
                   [](const Place& p) { write(p.program, program_bytes(5000, 0x8664, 6000)); },
                   true,
                   {not_x64_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"program_of_32_bits",
                   [](Place& p) {
                       // 0x014C is the machine value of 32-bit x86; the header is otherwise the
                       // same as the default one.
                       write(p.program, program_bytes(64, 0x014C));
                       write(p.bridge, "foreign, kept");
                   },
                   true,
                   {not_x64_line},
                   [](const Place& p) { EXPECT_EQ(records::read_whole_file(p.bridge), "foreign, kept"); }},
        DeployCase{"native_program",
                   [](const Place& p) {
                       // The literal is split because the hex escape would otherwise take the E as
                       // a further digit. The length 7 plus 120 zeros gives 127 bytes, so the file
                       // is not refused for being shorter than a stub.
                       write(p.program, std::string("\x7F"
                                                    "ELF\2\1\1",
                                                    7) +
                                            std::string(120, '\0'));
                   },
                   true,
                   {not_x64_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"missing_program",
                   [](const Place& p) { fs::remove(p.program); },
                   true,
                   {not_x64_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"xinput_of_21_bytes",
                   [](const Place& p) { write(p.bridge, "KELVORANTH-PAD-BRIDGE"); },
                   true,
                   {own_line},
                   [](const Place& p) {
                       // These 21 bytes are the marker without its closing slash, which is not
                       // enough to count as ours. The file stays and its folder is not listed.
                       EXPECT_EQ(records::read_whole_file(p.bridge), "KELVORANTH-PAD-BRIDGE");
                       EXPECT_TRUE(listed(p).empty());
                   }},
        DeployCase{"xinput_without_the_marker",
                   [](const Place& p) { write(p.bridge, std::string(4096, 'x')); },
                   true,
                   {own_line},
                   [](const Place& p) { EXPECT_EQ(records::read_whole_file(p.bridge), std::string(4096, 'x')); }},
        DeployCase{"identical_bridge_untouched",
                   [](const Place& p) { write(p.bridge, image_text()); },
                   true,
                   {},
                   [](const Place& p) {
                       EXPECT_TRUE(is_current(p.bridge));
                       // Finding the current bridge in place is no reason to write the list, so no
                       // list file appears.
                       EXPECT_FALSE(fs::exists(p.data / pad_bridge::pad_bridge_list_file));
                   }},
        DeployCase{"older_bridge_replaced",
                   [](const Place& p) { write(p.bridge, older_bridge); },
                   true,
                   {put_line},
                   [](const Place& p) {
                       EXPECT_TRUE(is_current(p.bridge));
                       EXPECT_EQ(listed(p), std::vector<fs::path>{p.folder});
                   }},
        DeployCase{"switch_off_removes_ours",
                   [](const Place& p) { write(p.bridge, older_bridge); },
                   false,
                   {off_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"switch_off_keeps_a_foreign_file",
                   [](const Place& p) { write(p.bridge, "foreign"); },
                   false,
                   {},
                   [](const Place& p) { EXPECT_TRUE(fs::exists(p.bridge)); }},
        DeployCase{
            "switch_off_without_a_bridge", nothing, false, {}, [](const Place& p) { EXPECT_FALSE(fs::exists(p.bridge)); }},
        DeployCase{"outside_the_data_folder",
                   [](Place& p) {
                       // From here on `p.bridge` no longer lies beside the program, which is why
                       // the check builds its path from `p.outside`.
                       p.program = p.outside / "game.exe";
                       write(p.program, program_bytes(64, 0x8664));
                       // Even a bridge of ours is neither updated nor removed outside the data
                       // folder.
                       write(p.outside / pad_bridge::pad_bridge_file, older_bridge);
                   },
                   true,
                   {outside_line},
                   [](const Place& p) {
                       EXPECT_EQ(records::read_whole_file(p.outside / pad_bridge::pad_bridge_file), older_bridge);
                       EXPECT_FALSE(fs::exists(p.data / pad_bridge::pad_bridge_list_file));
                   }},
        DeployCase{"linked_folder_leading_outside",
                   [](const Place& p) {
                       write(p.outside / "game.exe", program_bytes(64, 0x8664));
                       // The real folder has to go first, as a link cannot be made at a name in
                       // use. Afterwards the program's path still reads as inside the data folder
                       // but leads outside, so comparing the spelled paths would not be enough.
                       fs::remove_all(p.folder);
                       fs::create_directory_symlink(p.outside, p.folder);
                   },
                   true,
                   {outside_line},
                   [](const Place& p) { EXPECT_FALSE(fs::exists(p.outside / pad_bridge::pad_bridge_file)); }},
        DeployCase{"xinput_is_a_fifo",
                   [](const Place& p) { ASSERT_EQ(::mkfifo(p.bridge.c_str(), 0644), 0); },
                   true,
                   {own_line},
                   [](const Place& p) { EXPECT_TRUE(fs::is_fifo(p.bridge)); }},
        DeployCase{"xinput_is_a_link_to_a_bridge",
                   [](const Place& p) {
                       // The target carries the marker, so following the link would find a bridge
                       // of ours; the link itself must make the file foreign.
                       write(p.outside / "kept.dll", older_bridge);
                       fs::create_symlink(p.outside / "kept.dll", p.bridge);
                   },
                   true,
                   {own_line},
                   [](const Place& p) {
                       EXPECT_TRUE(fs::is_symlink(p.bridge));
                       EXPECT_EQ(records::read_whole_file(p.outside / "kept.dll"), older_bridge);
                   }},
        DeployCase{"switch_off_keeps_a_link_to_a_bridge",
                   [](const Place& p) {
                       write(p.outside / "kept.dll", older_bridge);
                       // Same link with the switch off: neither the link nor its target may be
                       // removed, and nothing is logged.
                       fs::create_symlink(p.outside / "kept.dll", p.bridge);
                   },
                   false,
                   {},
                   [](const Place& p) {
                       EXPECT_TRUE(fs::is_symlink(p.bridge));
                       EXPECT_TRUE(fs::exists(p.outside / "kept.dll"));
                   }},
        DeployCase{"temporary_name_is_a_link",
                   [](const Place& p) {
                       write(p.outside / "victim.txt", "keep me");
                       // Opening the temporary name for plain writing would follow the link and
                       // overwrite the victim's text.
                       fs::create_symlink(p.outside / "victim.txt", p.temporary);
                   },
                   true,
                   {put_line},
                   [](const Place& p) {
                       EXPECT_EQ(records::read_whole_file(p.outside / "victim.txt"), "keep me");
                       EXPECT_TRUE(is_current(p.bridge));
                       // Asks about the name itself; a plain `exists` follows links and would call
                       // a dangling link absent.
                       EXPECT_FALSE(fs::exists(fs::symlink_status(p.temporary)));
                   }},
        DeployCase{"temporary_name_is_a_fifo",
                   [](const Place& p) { ASSERT_EQ(::mkfifo(p.temporary.c_str(), 0644), 0); },
                   true,
                   {put_line},
                   [](const Place& p) {
                       // Opening a pipe for writing waits for a reader, so a deploy that opened
                       // the planted one in the usual way would hang here.
                       EXPECT_TRUE(is_current(p.bridge));
                       EXPECT_FALSE(fs::exists(fs::symlink_status(p.temporary)));
                   }}),
    kv_test::RowName{});

// The first start replaces, logs and lists; the other four find the current image and add neither
// a log line nor a list entry.
TEST(PadBridgeDeployRepeated, AnOlderBridgeIsReplacedOnceAndListedOnceAfterFiveStarts) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path folder = data / "game";  // directly under the data folder
    write(folder / "game.exe", program_bytes(64, 0x8664));
    write(folder / pad_bridge::pad_bridge_file, older_bridge);
    Guarded<jobs::Job> job;
    for (int start = 0; start < 5; ++start) deploy_pad_bridge(job, true, data, folder / "game.exe");
    EXPECT_EQ((*job.lock())->log, std::vector<std::string>{std::string(put_line)});
    EXPECT_EQ(records::read_whole_file(data / pad_bridge::pad_bridge_list_file), folder.native() + "\n");
    EXPECT_TRUE(is_current(folder / pad_bridge::pad_bridge_file));
}

TEST(PadBridgeDeployRepeated, AnIdenticalBridgeIsNotRewritten) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "data";
    // The program lies in the data folder itself, which still counts as inside.
    write(data / "game.exe", program_bytes(64, 0x8664));
    write(data / pad_bridge::pad_bridge_file, image_text());
    struct stat before {};
    ASSERT_EQ(::stat((data / pad_bridge::pad_bridge_file).c_str(), &before), 0);
    Guarded<jobs::Job> job;
    deploy_pad_bridge(job, true, data, data / "game.exe");
    struct stat after {};
    ASSERT_EQ(::stat((data / pad_bridge::pad_bridge_file).c_str(), &after), 0);
    // A new file renamed into place would bring another inode number, so equal numbers show that
    // the bridge was not swapped.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE((*job.lock())->log.empty());
}

TEST(PadBridgeFile, CountsLinksFifosAndHugeFilesAsForeign) {
    testing::TempDir dir;
    // The link's target is a valid bridge, so the link below can be refused only for being a link.
    write(dir.path() / "plain", "KELVORANTH-PAD-BRIDGE/1");
    fs::create_symlink(dir.path() / "plain", dir.path() / "link");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
    {
        std::ofstream huge(dir.path() / "huge", std::ios::binary);
        // Seeking first leaves a hole of zeros, so the file is larger than the read cap by the 23
        // marker bytes. The block closes the stream before the file is read.
        huge.seekp(static_cast<std::streamoff>(pad_bridge::pad_bridge_read_cap));
        huge << "KELVORANTH-PAD-BRIDGE/1";
    }
    EXPECT_EQ(pad_bridge::read_bridge_file(dir.path() / "plain").kind, pad_bridge::BridgeFile::Kind::read);
    EXPECT_EQ(pad_bridge::read_bridge_file(dir.path() / "link").kind, pad_bridge::BridgeFile::Kind::foreign);
    EXPECT_EQ(pad_bridge::read_bridge_file(dir.path() / "fifo").kind, pad_bridge::BridgeFile::Kind::foreign);
    EXPECT_EQ(pad_bridge::read_bridge_file(dir.path() / "huge").kind, pad_bridge::BridgeFile::Kind::foreign);
    // Absent is a kind of its own, apart from foreign.
    EXPECT_EQ(pad_bridge::read_bridge_file(dir.path() / "missing").kind, pad_bridge::BridgeFile::Kind::unreadable);
    for (const char* name : {"link", "fifo", "huge"}) {
        fs::create_directories(dir.path() / "folders" / name);
        // Removal takes a folder and looks for the fixed file name, so each file moves into a
        // folder under that name. The rename moves the link, not its target.
        fs::rename(dir.path() / name, dir.path() / "folders" / name / pad_bridge::pad_bridge_file);
        EXPECT_FALSE(pad_bridge::remove_pad_bridge(dir.path() / "folders" / name)) << name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / "folders" / name / pad_bridge::pad_bridge_file))) << name;
    }
    // Shows that removal did not reach through the link to the real file.
    EXPECT_TRUE(fs::exists(dir.path() / "plain"));
}

}  // namespace
}  // namespace kelvoranth::play
