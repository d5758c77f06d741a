/*
 * Drives a kit slot over a kit that counts its writes and hands them to the real writer, so both
 * the folder on disk and the number of writes can be checked. Asking again for the same workspace
 * costs no write, while a new workspace costs one. A failed write is not remembered as done.
 */
#include <gtest/gtest.h>

#include "devmode/kit/kit_slot.h"
#include "devmode/kit/kit_writer.h"
#include "devmode/kit_files.h"
#include "support/temp_dir.h"

namespace {

using namespace kelvoranth;
using namespace kv_kit_test;

// The program's kit, counting its writes.
class CountingKit final : public dev_kit::AgentKit {
public:
    int writes = 0;
    std::expected<fs::path, std::string> write_kit(const fs::path& workspace) override {
        ++writes;
        return dev_kit::write_kit(workspace, fs::path("/opt/kelvoranth/kelvoranth"));
    }
    // The slot tests need only `write_kit`; these two overrides just make the class complete.
    std::string skill_text() const override { return {}; }
    std::expected<fs::path, std::string> install_skill(const fs::path&) override { return fs::path(); }
};

TEST(KitSlot, WritesOncePerWorkspaceAndAgainWhenItMoves) {
    kelvoranth::testing::TempDir root;
    auto kit = std::make_shared<CountingKit>();
    dev_kit::KitSlot slot(kit);
    const fs::path first = root.path() / "first";
    EXPECT_EQ(slot.kit_dir(first), first / "agent");
    EXPECT_EQ(slot.kit_dir(first), first / "agent");
    EXPECT_EQ(kit->writes, 1);

    const fs::path moved = root.path() / "moved";
    EXPECT_EQ(slot.kit_dir(moved), moved / "agent");
    EXPECT_EQ(kit->writes, 2);
    EXPECT_TRUE(fs::exists(moved / "agent" / "kelvoranth-mcp.mjs"));
}

TEST(KitSlot, AFailedWriteShowsNoFolderAndIsTriedAgain) {
    kelvoranth::testing::TempDir root;
    auto kit = std::make_shared<CountingKit>();
    dev_kit::KitSlot slot(kit);
    const fs::path workspace = root.path() / "ws";
    // A plain file at the folder's path makes the real writer fail.
    write_bytes(workspace / "agent", "a file where the kit folder goes");
    EXPECT_EQ(slot.kit_dir(workspace), std::nullopt);
    fs::remove(workspace / "agent");
    EXPECT_EQ(slot.kit_dir(workspace), workspace / "agent");
    // The failed attempt counts too.
    EXPECT_EQ(kit->writes, 2);
}

}  // namespace
