/*
 * Checks the texts built into the kit against the source tree, then writes kits into temporary
 * folders and compares the disk with what `kit_files` lists. The shim is also run through a shell,
 * to prove its quoting. Rewrites are found by time: the files are dated back first, so a file
 * written again stands out by its newer time. The last tests cover a write without a known program
 * and writes that fail partway.
 */
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "devmode/kit/kit_texts.h"
#include "devmode/kit/kit_writer.h"
#include "devmode/kit_files.h"
#include "support/temp_dir.h"

namespace {

using namespace kelvoranth;
using namespace kv_kit_test;

// The space and the single quote are there to exercise the shim's shell quoting. This path is only
// written into files, never run.
const fs::path program = "/opt/kelvo ranth/it's/kelvoranth";

TEST(KitTexts, CarryTheSourceFilesByteForByteInCrLf) {
    const fs::path source = KV_SOURCE_DIR;
    EXPECT_EQ(dev_kit::agent_tool_text(), read_bytes(source / "scripts/kelvoranth-agent.mjs"));
    EXPECT_EQ(dev_kit::mcp_server_text(), read_bytes(source / "scripts/kelvoranth-mcp.mjs"));
    EXPECT_EQ(dev_kit::text_rule_text(), read_bytes(source / "scripts/visible-text.mjs"));
    EXPECT_EQ(dev_kit::developer_guide_text(), read_bytes(source / "DEVELOPER.md"));
    // The order counts as well, since the loop below compares by index.
    const std::vector<std::string> names{"SKILL.md",
                                         "references/cli.md",
                                         "references/agent-tool.md",
                                         "references/mcp.md",
                                         "references/workflows.md",
                                         "references/platforms.md",
                                         "references/projects.md",
                                         "references/launcher-internals.md",
                                         "references/agent-runner.md",
                                         "references/harness.md"};
    // Stops the test on a mismatch, so the loop cannot index past the shorter list.
    ASSERT_EQ(dev_kit::skill_files().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(dev_kit::skill_files()[i].name, names[i]);
        EXPECT_EQ(dev_kit::skill_files()[i].text, read_bytes(source / "skills/kelvoranth" / names[i]));
    }
    // Passing no program leaves out the shim, and `kit.json` is skipped: both use bare line feeds.
    // Every other file must use CR LF throughout.
    for (const dev_kit::KitFile& file : dev_kit::kit_files(std::nullopt)) {
        if (file.name == "kit.json") continue;
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(file.bytes.ends_with("\r\n"));
        for (std::size_t at = file.bytes.find('\n'); at != std::string::npos; at = file.bytes.find('\n', at + 1))
            ASSERT_EQ(file.bytes[at - 1], '\r') << "a bare line feed at byte " << at;
    }
}

TEST(KitWriter, WritesSixteenFilesInTableOrderWithRecordAndShim) {
    kelvoranth::testing::TempDir workspace;
    const auto kit = dev_kit::write_kit(workspace.path(), program);
    ASSERT_TRUE(kit.has_value()) << kit.error();
    EXPECT_EQ(*kit, workspace.path() / "agent");

    const std::vector<dev_kit::KitFile> files = dev_kit::kit_files(program);
    // Four texts, the record, the shim and ten skill files. The indexes checked below fix where
    // each group begins.
    ASSERT_EQ(files.size(), 16U);
    EXPECT_EQ(files[2].name, "visible-text.mjs");
    EXPECT_EQ(files[4].name, "kit.json");
    EXPECT_EQ(files[5].name, "kelvoranth");
    EXPECT_EQ(files[6].name, "skill/kelvoranth/SKILL.md");
    // Counts what is really on disk, so a stray or leftover temporary file would fail here.
    EXPECT_EQ(file_times(*kit).size(), 16U);
    for (const dev_kit::KitFile& file : files) EXPECT_EQ(read_bytes(*kit / file.name), file.bytes) << file.name;

    // The record has no line feed at its end. Its version is spelled out here, so a version change
    // in the kit must be made in this test too.
    EXPECT_EQ(read_bytes(*kit / "kit.json"),
              "{\n  \"launcher\": \"/opt/kelvo ranth/it's/kelvoranth\",\n  \"version\": \"2.2.1\"\n}");
    // Inside single quotes the shell has no escape, so a quote in the path becomes `'\''`: close,
    // an escaped quote, open again.
    EXPECT_EQ(read_bytes(*kit / "kelvoranth"), "#!/bin/sh\nexec '/opt/kelvo ranth/it'\\''s/kelvoranth' cli \"$@\"\n");
    struct stat info {};
    ASSERT_EQ(::stat((*kit / "kelvoranth").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must let the shim be
    // executed.
    EXPECT_EQ(info.st_mode & 0777, 0755U);
}

TEST(KitWriter, TheShimRunsTheProgramWithCliAndTheSameArguments) {
    kelvoranth::testing::TempDir workspace;
    // A program whose path holds a quote and a space, standing in for the launcher.
    const fs::path folder = workspace.path() / "it's here";
    fs::create_directories(folder);
    // `echo` prints the arguments it receives, which makes the shim's call visible as output.
    fs::copy_file("/bin/echo", folder / "echo");
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), folder / "echo"));
    const std::string command = "'" + (workspace.path() / "agent" / "kelvoranth").native() + "' status 'two words'";
    // The deleter closes the pipe with `pclose`, also when a later check ends the test early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string out(256, '\0');
    // One read into 256 bytes is ample for the short line expected; the string is then cut to what
    // arrived.
    out.resize(std::fread(out.data(), 1, out.size(), pipe.get()));
    EXPECT_EQ(out, "cli status two words\n");
}

// The path is `/a\b"c`; the backslash and the quote each gain one backslash in the record, and the
// C++ literal doubles them again.
TEST(KitWriter, RecordEscapesAsJsonRequires) {
    EXPECT_EQ(dev_kit::kit_record(fs::path("/a\\b\"c")),
              "{\n  \"launcher\": \"/a\\\\b\\\"c\",\n  \"version\": \"2.2.1\"\n}");
}

TEST(KitWriter, SecondWriteTouchesNoFile) {
    kelvoranth::testing::TempDir workspace;
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), program));
    const fs::path kit = workspace.path() / "agent";
    // Without this, a rewrite within the same clock tick could keep the same time and go
    // unnoticed.
    age_files(kit);
    const auto before = file_times(kit);
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), program));
    EXPECT_EQ(file_times(kit), before);
}

TEST(KitWriter, OneChangedByteRewritesThatFileAlone) {
    kelvoranth::testing::TempDir workspace;
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), program));
    const fs::path kit = workspace.path() / "agent";
    std::string changed = read_bytes(kit / "kelvoranth-mcp.mjs");
    // Picks a letter that differs from the one already there. The length stays the same, so a
    // comparison by size would miss the change.
    changed[10] = changed[10] == 'x' ? 'y' : 'x';
    write_bytes(kit / "kelvoranth-mcp.mjs", changed);
    // A file that is not part of the kit must survive the write untouched.
    write_bytes(kit / "notes.txt", "mine");
    age_files(kit);
    auto expected = file_times(kit);
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), program));
    const auto after = file_times(kit);
    EXPECT_NE(after.at("kelvoranth-mcp.mjs"), expected.at("kelvoranth-mcp.mjs"));
    EXPECT_EQ(read_bytes(kit / "kelvoranth-mcp.mjs"), dev_kit::mcp_server_text());
    // With the repaired file taken out of both maps, equality proves that no other file was
    // rewritten, added or removed.
    expected.erase("kelvoranth-mcp.mjs");
    auto others = after;
    others.erase("kelvoranth-mcp.mjs");
    EXPECT_EQ(others, expected);
    EXPECT_EQ(read_bytes(kit / "notes.txt"), "mine");
}

TEST(KitWriter, UnknownProgramWritesAnEmptyLauncherAndKeepsAnOldShim) {
    kelvoranth::testing::TempDir workspace;
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), program));
    const fs::path kit = workspace.path() / "agent";
    const std::string old_shim = read_bytes(kit / "kelvoranth");
    // One fewer than with a program, because the shim needs a path to run.
    EXPECT_EQ(dev_kit::kit_files(std::nullopt).size(), 15U);
    // The record is rewritten with an empty launcher, but the shim is not in this list of files,
    // so the writer leaves the earlier one in place.
    ASSERT_TRUE(dev_kit::write_kit(workspace.path(), std::nullopt));
    EXPECT_EQ(read_bytes(kit / "kit.json"), "{\n  \"launcher\": \"\",\n  \"version\": \"2.2.1\"\n}");
    EXPECT_EQ(read_bytes(kit / "kelvoranth"), old_shim);
}

TEST(KitWriter, FailuresNameTheirPlace) {
    kelvoranth::testing::TempDir root;
    // The workspace is a file: the kit folder cannot be made, and the answer
    // is the system's text alone, without a path.
    write_bytes(root.path() / "plain", "x");
    const auto no_folder = dev_kit::write_kit(root.path() / "plain", program);
    ASSERT_FALSE(no_folder.has_value());
    EXPECT_FALSE(no_folder.error().empty());
    EXPECT_EQ(no_folder.error().find(root.path().native()), std::string::npos) << no_folder.error();

    // `agent/skill` is a file: the files before the skill are written, then
    // the skill's folder fails with its path.
    const fs::path workspace = root.path() / "ws";
    // `write_bytes` creates the `agent` folder on the way, so only the skill's folder is blocked.
    write_bytes(workspace / "agent" / "skill", "x");
    const auto no_skill = dev_kit::write_kit(workspace, program);
    ASSERT_FALSE(no_skill.has_value());
    const std::string prefix = (workspace / "agent/skill/kelvoranth").native() + ": ";
    // The size check asks for some text after the path, so the reason itself cannot be empty.
    EXPECT_TRUE(no_skill.error().starts_with(prefix) && no_skill.error().size() > prefix.size()) << no_skill.error();
    // A failed write is not rolled back: files that come earlier in the table stay.
    EXPECT_TRUE(fs::exists(workspace / "agent" / "kit.json"));
    EXPECT_TRUE(fs::exists(workspace / "agent" / "kelvoranth"));
}

}  // namespace
