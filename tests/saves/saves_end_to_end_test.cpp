// A save's life end to end, as the launcher's services see it: two fresh
// starts, a named checkpoint, its ZIP out and back in as a checkpoint equal
// to its source, and deletes from a shared saves folder on another file
// system and past a planted "deleted-saves" link.
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "save_fixtures.h"
#include "saves/save_profile.h"
#include "saves/save_zip.h"
#include "saves/zip_writer.h"
#include "shm_dir.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using kv_test::read_text;
using kv_test::write_text;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

TEST(SavesEndToEnd, ProfilesCheckpointZipAndDeletes) {
    kelvoranth::testing::TempDir temp;
    const fs::path data = temp.path() / "Kelvoranth";
    const fs::path workspace = data / "data" / "owner_game";
    const fs::path checkpoints = data / "checkpoints";

    // Two fresh starts: "active-save" names the second.
    jobs::SaveChoice fresh;
    fresh.kind = jobs::SaveChoice::Kind::fresh;
    const auto first = begin_save_profile(workspace, fresh);
    ASSERT_TRUE(first) << first.error().message;
    // Profile ids are wall-clock nanoseconds: wait for the clock to move on.
    const auto first_time = platform::clock().system_now();
    while (platform::clock().system_now() == first_time) {
    }
    const auto second = begin_save_profile(workspace, fresh);
    ASSERT_TRUE(second) << second.error().message;
    ASSERT_NE(*first, *second);
    const std::string active = read_text(workspace / "active-save");
    std::cout << "active-save: " << active << " (profiles " << first->filename().native() << ", "
              << second->filename().native() << ")\n";
    EXPECT_EQ(active, second->filename().native());
    EXPECT_LT(first->filename().native(), second->filename().native());

    // The game writes its saves; the player keeps them as "  Boss fight  ".
    const fs::path save = *second / game_saves_subfolder;
    write_text(save / "manifest", "quastel save v1");
    write_text(save / "slot1", "chapter 4");
    write_text(save / "world" / "region_0", std::string(70000, 'r'));
    ASSERT_EQ(active_save_folder(workspace), save);
    const auto checkpoint = create_checkpoint(checkpoints, "  Boss fight  ", save);
    ASSERT_TRUE(checkpoint) << checkpoint.error().message;
    std::cout << "checkpoint: " << checkpoint->filename().native() << "\n";
    EXPECT_EQ(checkpoint->filename(), "Checkpoint - Boss fight");

    // Its ZIP holds only 7952987A/saves/... entries.
    const fs::path zip = temp.path() / "Boss copy.zip";
    const auto exported = export_save_zip(*checkpoint, zip);
    ASSERT_TRUE(exported) << exported.error().message;
    std::vector<std::string> names = saves::testing::zip_entry_names(zip);
    std::ranges::sort(names);
    std::cout << "libzip lists: " << joined(names) << "\n";
    EXPECT_EQ(names, (std::vector<std::string>{"7952987A/saves/manifest", "7952987A/saves/slot1",
                                               "7952987A/saves/world/region_0"}));

    // And imports back as a checkpoint equal to its source.
    const auto imported = import_save_zip(checkpoints, zip);
    ASSERT_TRUE(imported) << imported.error().message;
    std::cout << "imported: " << imported->name << " -> " << imported->checkpoint.filename().native() << "\n";
    EXPECT_EQ(imported->name, "Boss copy");
    const auto source_digests = hash_save_tree(save);
    const auto imported_digests = hash_save_tree(imported->checkpoint);
    ASSERT_TRUE(source_digests && imported_digests);
    EXPECT_EQ(*imported_digests, *source_digests);
    std::cout << "hash_save_tree equal: " << (*imported_digests == *source_digests) << " (" << source_digests->size()
              << " entries)\n";
    const auto again = import_save_zip(checkpoints, zip);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message,
              "A checkpoint with this name already exists. Rename the ZIP to import a separate copy.");

    // A delete from a shared saves folder on /dev/shm: copied across, then removed.
    kv_test::ShmDir shared;
    ASSERT_FALSE(shared.path().empty());
    const fs::path shared_save = shared.path() / "profiles" / "5" / "7952987A" / "saves";
    kv_test::write_sample_save(shared_save);
    const auto shared_digests = hash_save_tree(shared_save);
    const auto deleted = delete_save(data, shared.path(), shared_save);
    ASSERT_TRUE(deleted) << deleted.error().message;
    std::cout << "deleted into: " << deleted->lexically_relative(fs::canonical(data)).native() << "\n";
    const fs::path relative = deleted->lexically_relative(fs::canonical(data));
    auto part = relative.begin();
    EXPECT_EQ(*part++, "deleted-saves");
    EXPECT_TRUE(part++->native().starts_with(std::to_string(::getpid()) + "-"));
    fs::path below_unique;
    for (; part != relative.end(); ++part) below_unique /= *part;
    EXPECT_EQ(below_unique, "shared-saves/profiles/5/7952987A/saves");
    EXPECT_EQ(hash_save_tree(*deleted), shared_digests);
    EXPECT_FALSE(fs::exists(shared_save)) << "the source is gone";

    // A link planted as "deleted-saves" stops the next delete.
    fs::rename(data / "deleted-saves", temp.path() / "kept-deleted-saves");
    fs::create_directories(temp.path() / "elsewhere");
    fs::create_directory_symlink(temp.path() / "elsewhere", data / "deleted-saves");
    const auto redirected = delete_save(data, std::nullopt, *checkpoint);
    ASSERT_FALSE(redirected);
    std::cout << "planted link: " << redirected.error().message << "\n";
    EXPECT_EQ(redirected.error().message, "The deleted saves folder is redirected.");
    EXPECT_EQ(read_text(*checkpoint / "slot1"), "chapter 4");
    EXPECT_TRUE(kv_test::names_in(temp.path() / "elsewhere").empty());
}

}  // namespace
}  // namespace kelvoranth::saves
