// The page's frame in the real window under a virtual display, behind the
// real launcher state and dispatcher: the wordmark from the snapshot, the
// window buttons and their maximised state, the language's direction after a
// language change, and the browser mock never loaded inside the shell.
#include <brotli/encode.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "actions/dispatch.h"
#include "app/app_context.h"
#include "app/launcher_sink.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "maximise_answerer.h"
#include "page_calls.h"
#include "platform/env.h"
#include "support/virtual_display.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The embedded page with its mock chunks swapped for a line that marks the
// page when it runs: the resource list of a custom-scheme page is empty in
// this engine, so a load has to give itself away.
struct WatchedPage {
    static constexpr std::string_view marker = "globalThis.__kvMockChunkRan = true;\n";
    std::vector<unsigned char> blob;
    std::vector<PageEntry> entries;
    std::vector<std::string> mock_chunks;
    PageTable table;

    explicit WatchedPage(const PageTable& page) : table(page) {
        std::size_t end = 0;
        for (const PageEntry& entry : page.entries) end = std::max(end, entry.offset + entry.compressed_size);
        blob.assign(page.blob, page.blob + end);
        std::vector<unsigned char> packed(BrotliEncoderMaxCompressedSize(marker.size()));
        std::size_t packed_size = packed.size();
        const bool ok = BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                              marker.size(), reinterpret_cast<const std::uint8_t*>(marker.data()),
                                              &packed_size, packed.data()) == BROTLI_TRUE;
        const std::size_t offset = blob.size();
        if (ok) blob.insert(blob.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed_size));
        for (PageEntry entry : page.entries) {
            if (ok && entry.key.find("mock") != std::string_view::npos && entry.key.ends_with(".js")) {
                entry.offset = offset;
                entry.compressed_size = packed_size;
                entry.size = marker.size();
                mock_chunks.emplace_back(entry.key);
            }
            entries.push_back(entry);
        }
        table.entries = entries;
        table.blob = blob.data();
    }
};

class FrameWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }

    void SetUp() override {
        static int tests_run = 0;
        const std::string own = std::to_string(getpid()) + "-" + std::to_string(++tests_run);
        data = fs::current_path() / ("frame-data-" + own);
        homes = fs::current_path() / ("frame-homes-" + own);
        remove_quietly(data);
        remove_quietly(homes);
        env = std::make_unique<platform::EnvOverride>(platform::EnvValues{{"APPDATA", (homes / "roaming").string()},
                                                                          {"LOCALAPPDATA", (homes / "local").string()}});
        page = std::make_unique<WatchedPage>(embedded_page());
        context = build_app_context(page->table);
        state::LauncherState state;
        state.main_job = jobs::make_job();
        auto sink = std::make_shared<LauncherSink>(std::make_shared<Shared>(std::move(state)),
                                                   [](state::LauncherState& locked, const actions::Action& action) {
                                                       return actions::run_action(locked, action);
                                                   });
        auto opened = Shell::open(context, ShellOptions{sink, nullptr, data});
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        ASSERT_TRUE(spin_until([&] { return shell->page_loaded(); })) << "the page did not load";
        // The frame is drawn once the first snapshot has named the product.
        ASSERT_TRUE(spin_until([&] {
            return in_page("return document.querySelector('h1')?.textContent ?? '';") == "\"Kelvoranth\"";
        })) << in_page("return document.body.innerHTML.slice(0, 400);");
    }

    void TearDown() override {
        shell.reset();
        env.reset();
        remove_quietly(data);
        remove_quietly(homes);
    }

    static void remove_quietly(const fs::path& folder) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool spin_until(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
        return window_testing::spin_until(done, limit);
    }

    void let_it_paint() {
        spin_until([] { return false; }, 1s);
    }

    std::string in_page(const std::string& body) { return window_testing::call_page(*shell, body, 30s); }

    // The label of the middle window button, as the page shows it now.
    std::string size_button_label() {
        return in_page(
            "return document.querySelector('[data-testid=window-controls] button:nth-child(2)')?.getAttribute('aria-label') ?? '';");
    }

    void save_picture(const std::string& name) {
        const fs::path picture = fs::current_path() / name;
        std::optional<bool> saved;
        let_it_paint();
        shell->save_snapshot(picture, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(spin_until([&] { return saved.has_value(); }));
        EXPECT_TRUE(*saved);
        std::printf("frame picture: %s\n", picture.c_str());
    }

    fs::path data, homes;
    std::unique_ptr<platform::EnvOverride> env;
    std::unique_ptr<WatchedPage> page;
    AppContext context;
    std::unique_ptr<Shell> shell;
};

TEST_F(FrameWindow, ShowsTheFrameOfTheRealSnapshotWithoutTheBrowserMock) {
    EXPECT_EQ(in_page("return [...document.querySelectorAll('[data-testid=window-controls] button')]"
                      ".map((b) => b.getAttribute('aria-label')).join(',');"),
              "\"Minimise,Maximise,Close\"");
    EXPECT_EQ(in_page("return [...document.querySelectorAll('nav button')].map((b) => b.textContent).join(',');"),
              "\"Builds,Mods,Settings\"");
    EXPECT_EQ(in_page("return document.documentElement.dir;"), "\"ltr\"");

    // The built page carries the mock as a chunk of its own; inside the shell
    // the page never asks for it. Loading it on purpose afterwards shows that
    // a load would have been seen.
    ASSERT_FALSE(page->mock_chunks.empty()) << "the built page has no mock chunk to watch for";
    EXPECT_EQ(in_page("return String(globalThis.__kvMockChunkRan === true);"), "\"false\"");
    EXPECT_EQ(in_page("await import('" + page->mock_chunks.front() +
                      "'); return String(globalThis.__kvMockChunkRan === true);"),
              "\"true\"");

    save_picture("frame-window.png");
}

TEST_F(FrameWindow, MaximiseShowsRestoreOnceTheWindowHasResized) {
    auto answerer = testing::MaximiseAnswerer::start();
    ASSERT_TRUE(answerer) << answerer.error();
    const std::string width_before = in_page("return String(innerWidth);");
    ASSERT_EQ(size_button_label(), "\"Maximise\"");

    in_page("document.querySelector('[data-testid=window-controls] button:nth-child(2)').click(); return null;");
    // The window's state may change a frame before its new size reaches the
    // page: what counts is that both come, the label and the width.
    EXPECT_TRUE(spin_until(
        [&] { return size_button_label() == "\"Restore\"" && in_page("return String(innerWidth);") == "\"1600\""; }))
        << size_button_label() << " at " << in_page("return String(innerWidth);");
    save_picture("frame-window-maximised.png");

    in_page("document.querySelector('[data-testid=window-controls] button:nth-child(2)').click(); return null;");
    EXPECT_TRUE(spin_until(
        [&] { return size_button_label() == "\"Maximise\"" && in_page("return String(innerWidth);") == width_before; }))
        << size_button_label() << " at " << in_page("return String(innerWidth);");
}

// The language changes when the snapshot after the action says so; the frame
// keeps its sides: the sidebar on the left, the window buttons at the right.
TEST_F(FrameWindow, SetLanguageFarsiTurnsThePageRightToLeftAtTheNextSnapshot) {
    EXPECT_EQ(
        in_page(
            "return JSON.stringify(await window.kelvoranth.invoke('act', {action: {type: 'set_language', language: 'fa'}}));"),
        "\"null\"");
    // What the launcher's change notifier sends after every action.
    shell->emit("launcher://changed", "null");
    EXPECT_TRUE(spin_until([&] { return in_page("return document.documentElement.dir;") == "\"rtl\""; }));
    EXPECT_EQ(in_page("return document.documentElement.lang;"), "\"fa\"");
    EXPECT_EQ(
        in_page("const side = document.querySelector('[data-testid=sidebar]').getBoundingClientRect();"
                "const main = document.querySelector('[data-testid=main-area]').getBoundingClientRect();"
                "const close = document.querySelector('[data-testid=window-controls] button:last-child').getBoundingClientRect();"
                "return JSON.stringify({sidebarLeft: side.left === 0, mainAfter: main.left >= side.right,"
                " closeAtRight: Math.round(close.right) === innerWidth});"),
        R"("{\"sidebarLeft\":true,\"mainAfter\":true,\"closeAtRight\":true}")");
    save_picture("frame-window-fa.png");
    // The language is the process's: give the next test English again.
    in_page("await window.kelvoranth.invoke('act', {action: {type: 'set_language', language: 'en'}}); return null;");
}

}  // namespace
}  // namespace kelvoranth::app
