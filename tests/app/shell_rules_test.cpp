/*
 * Checks the rules that decide what the launcher's pages may do: which commands a window may call,
 * which files and links are let through, which window states are kept, and what the built app
 * context holds. Most tests feed a table of inputs to one function and print the failing input.
 * The asset path test works on a real folder tree with links, which its fixture builds and
 * removes. The grant count is asserted both on the table and on the context, so a change to the
 * grants has to be matched in both places.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/app_context.h"
#include "app/link_policy.h"
#include "app/window_state.h"
#include "platform/env.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// With 101 names and 102 entries, the two entries of window.is_maximized leave 100 for the other
// 100 names, so an extra entry elsewhere shows up as a wrong total.
TEST(GrantTable, HoldsTheCapabilityAndRefusesTheRest) {
    const GrantTable table = launcher_grants();
    std::size_t entries = 0;
    for (const auto& [name, list] : table) entries += list.size();
    EXPECT_EQ(table.size(), 101U);
    EXPECT_EQ(entries, 102U);
    EXPECT_EQ(table.at("window.is_maximized").size(), 2U);
    struct Case {
        std::string_view command, label;
        ContentKind content;
        bool granted;
    };
    // The last four rows each change one part of the granted first row: label, content kind, or
    // the case of label or command. A refusal can then only come from that part, which also shows
    // that both names are compared with their case.
    for (const Case& c : {Case{"window.minimize", "main", ContentKind::local, true},
                          Case{"window.start_dragging", "updater", ContentKind::local, true},
                          Case{"dialog.open", "main", ContentKind::local, true},
                          Case{"clipboard.write_text", "main", ContentKind::local, true},
                          Case{"opener.open_url", "main", ContentKind::local, true},
                          Case{"window.is_maximized", "main", ContentKind::local, true},
                          // A granted family does not grant all its commands.
                          Case{"window.set_size", "main", ContentKind::local, false},
                          Case{"window.maximize", "main", ContentKind::local, false},
                          Case{"window_state.save", "main", ContentKind::local, false},
                          // The splash window is not in the capability; nor is remote content.
                          Case{"window.minimize", "splash", ContentKind::local, false},
                          Case{"window.minimize", "main", ContentKind::remote, false},
                          Case{"window.minimize", "Main", ContentKind::local, false},
                          Case{"Window.minimize", "main", ContentKind::local, false}}) {
        EXPECT_EQ(is_granted(table, c.command, c.label, c.content), c.granted) << c.command << " " << c.label;
    }
    // A refused command must have no key at all. Asking is_granted for one label would miss an
    // entry that grants the command to another label.
    for (std::string_view refused : ungranted_shell_commands()) EXPECT_FALSE(table.contains(refused)) << refused;
}

// A pattern has to cover the whole label, so "main" does not match "main2". A star takes a run of
// characters that may be empty, while a question mark takes exactly one, so "m?in" needs four
// characters and "mn" has two.
TEST(GrantTable, LabelGlobs) {
    EXPECT_TRUE(label_matches("main", "main"));
    EXPECT_FALSE(label_matches("main", "main2"));
    EXPECT_TRUE(label_matches("up*", "updater"));
    EXPECT_TRUE(label_matches("*ter", "updater"));
    EXPECT_TRUE(label_matches("m?in", "main"));
    EXPECT_FALSE(label_matches("m?in", "mn"));
    EXPECT_TRUE(label_matches("*", ""));
}

class AssetScopeTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time in one folder apart. The
    // working directory comes back absolute and free of links, which the accepted path in the test
    // below depends on.
    fs::path base = fs::current_path() / ("asset-scope-" + std::to_string(getpid()));
    fs::path backgrounds = base / "Kelvoranth" / "backgrounds";
    AssetScope scope{{backgrounds}};

    void SetUp() override {
        // Clears what a killed run with the same process id may have left, because creating a link
        // that already exists throws.
        fs::remove_all(base);
        fs::create_directories(backgrounds / "sub" / "folder");
        write(backgrounds / "sub" / "folder" / "x.webp");
        write(base / "Kelvoranth" / "x.webp");
        write(base / "secret.txt");
        fs::create_symlink(base / "secret.txt", backgrounds / "link.webp");
        // This link points back at a parent of backgrounds, so the tree contains a loop. Removal
        // stays finite because remove_all deletes a link itself and does not follow it.
        fs::create_directory_symlink(base, backgrounds / "escape");
    }
    void TearDown() override { fs::remove_all(base); }
    static void write(const fs::path& p) { std::ofstream(p) << "RIFF"; }
};

TEST_F(AssetScopeTest, ServesOnlyFilesInsideOnCanonicalPaths) {
    EXPECT_TRUE(check_asset_path(scope, (backgrounds / "sub/folder/x.webp").string()));
    struct Case {
        std::string path, why;
    };
    // Two of the dotted paths lead to the very file accepted above and are still refused: a path
    // must already be written in its canonical form, not merely resolve to an allowed file.
    for (const Case& c :
         {Case{(base / "Kelvoranth/x.webp").string(), "beside the folder"},
          Case{(backgrounds / "../x.webp").string(), "dot-dot"},
          Case{(backgrounds / "sub/../sub/folder/x.webp").string(), "dot-dot that stays inside"},
          Case{(backgrounds / "./sub/folder/x.webp").string(), "dot segment"},
          Case{(backgrounds / "link.webp").string(), "file link leading out"},
          Case{(backgrounds / "escape/secret.txt").string(), "folder link leading out"},
          Case{(backgrounds / "sub").string(), "a folder"}, Case{(backgrounds / "missing.webp").string(), "missing"},
          Case{backgrounds.string(), "the root itself"}, Case{"sub/folder/x.webp", "relative"},
          Case{std::string(backgrounds.string() + "/sub/folder/x.webp\0", 1 + backgrounds.string().size() + 17), "NUL"}}) {
        auto result = check_asset_path(scope, c.path);
        EXPECT_FALSE(result) << c.why;
        // EXPECT_FALSE lets the loop go on after a failure, so the error is read only when there
        // is one.
        if (!result) {
            EXPECT_NE(result.error().find("outside the folders the page may read"), std::string::npos);
        }
    }
}

TEST(AssetScopeFolders, FollowTheDataFoldersWithEmptyMeaningUnset) {
    // The override has to exist before the scope is built. The empty APPDATA adds no root; joined
    // as a path it would give a relative folder.
    const platform::EnvOverride env({{"LOCALAPPDATA", "/l"}, {"APPDATA", ""}, {"XDG_DATA_HOME", "/x"}});
    const AssetScope scope = launcher_asset_scope();
    // Three roots come from /l and one from /x, in this order. The assertion stops the test before
    // a shorter list is indexed past its end.
    ASSERT_EQ(scope.roots.size(), 4U);
    EXPECT_EQ(scope.roots[0], fs::path("/l/Kelvoranth/backgrounds"));
    EXPECT_EQ(scope.roots[1], fs::path("/l/Torvelin/backgrounds"));
    EXPECT_EQ(scope.roots[2], fs::path("/l/Zorn Launcher/backgrounds"));
    EXPECT_EQ(scope.roots[3], fs::path("/x/Kelvoranth/backgrounds"));
}

TEST(LinkPolicy, OpensWebMailAndTelephoneOnly) {
    for (std::string_view yes :
         {"https://example.org/x", "HTTP://example.org", "http://user@host:8080/", "mailto:a@b.c", "tel:+441234"})
        EXPECT_TRUE(is_openable_externally(yes)) << yes;
    for (std::string_view no :
         {"file:///etc/passwd", "smb://host/share", "javascript:alert(1)", "steam://run/1", "https:example.org",
          "https://", "https:///path", "mailto:", "https://a b", "kelvoranth://localhost/", "/home/x", ""})
        EXPECT_FALSE(is_openable_externally(no)) << no;
}

// The first two refused addresses begin with the text of our origin, so a plain prefix test would
// accept them. In "localhost@evil" the part before the @ is user information and the host is evil.
TEST(LinkPolicy, OwnOriginIsExactlyOurs) {
    for (std::string_view yes : {"kelvoranth://localhost", "kelvoranth://localhost/", "kelvoranth://localhost/a?b#c"})
        EXPECT_TRUE(is_own_page_address(yes)) << yes;
    for (std::string_view no : {"kelvoranth://localhost.evil/", "kelvoranth://localhost@evil/", "https://localhost/",
                                "kelvoranth://other/", "asset://localhost/x"})
        EXPECT_FALSE(is_own_page_address(no)) << no;
}

TEST(WindowStateFile, RoundTripsAndSkipsSplashAndUpdater) {
    WindowStates states{{"main", WindowState{10, -20, 1400, 900, true, true, false, false}},
                        {"updater", WindowState{1, 1, 500, 400, false, true, false, false}}};
    // The updater goes in with a complete state and must not come back, while main keeps every
    // field, its negative y included.
    const WindowStates back = read_window_states(write_window_states(states));
    ASSERT_EQ(back.size(), 1U);
    EXPECT_EQ(back.at("main"), states.at("main"));
    EXPECT_FALSE(remembers_window_state("splash"));
    EXPECT_TRUE(read_window_states("not json").empty());
    // An entry that lacks fields is dropped, not filled up with defaults.
    EXPECT_TRUE(read_window_states(R"({"main":{"x":1}})").empty());
}

TEST(AppContext, BuiltOnItsOwnThreadWithTheMainWindow) {
    auto context = build_app_context_on_own_thread(embedded_page());
    ASSERT_TRUE(context) << context.error();
    ASSERT_EQ(context->config.windows.size(), 1U);
    const WindowConfig& main = context->config.windows.front();
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(std::pair(main.width, main.height), std::pair(1360, 860));
    EXPECT_EQ(std::pair(main.min_width, main.min_height), std::pair(1024, 680));
    EXPECT_TRUE(main.centred);
    EXPECT_FALSE(main.decorated);
    EXPECT_EQ(context->config.identifier, "com.brannimore.kelvoranth");
    // Compares addresses: the context points at the one embedded page and holds no copy of it.
    EXPECT_EQ(context->page, &embedded_page());
    EXPECT_EQ(context->grants.size(), 101U);
}

}  // namespace
}  // namespace kelvoranth::app
