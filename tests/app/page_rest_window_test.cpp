// The web process's extension under the real window: it loads, collects the
// page's garbage once the page has rested after its load or after input, stays
// still while the page rests on, and leaves the page as it was, answering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "page_calls.h"
#include "support/virtual_display.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PageRestWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }

    void SetUp() override {
        static int tests_run = 0;
        data = fs::current_path() / ("page-rest-data-" + std::to_string(getpid()) + "-" + std::to_string(++tests_run));
        context = build_app_context(embedded_page());
        ShellOptions options{std::make_shared<UnavailableCommandSink>(), nullptr, data};
        options.page_extensions = KV_PAGE_EXTENSIONS;
        // Short, so the test waits little; the spacing keeps one collection per rest here too.
        options.page_rest = PageRestRule{300ms, 300ms};
        auto opened = Shell::open(context, std::move(options));
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        ASSERT_TRUE(window_testing::spin_until([&] { return shell->page_loaded(); }, 60s)) << "the page did not load";
    }

    void TearDown() override {
        shell.reset();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    std::string in_page(const std::string& body) { return window_testing::call_page(*shell, body, 30s); }
    bool collections_reach(int count) {
        return window_testing::spin_until([&] { return shell->page_collections() >= count; }, 30s);
    }

    fs::path data;
    AppContext context;
    std::unique_ptr<Shell> shell;
};

TEST_F(PageRestWindow, ThePageIsCollectedWhenItRestsAndAnswersAsBefore) {
    // The load counts as input: one collection once the page has rested after it.
    ASSERT_TRUE(collections_reach(1)) << "the extension never reported a collection";
    ASSERT_TRUE(window_testing::spin_until(
        [&] { return in_page("return document.getElementById('root').childElementCount > 0;") == "true"; }, 30s))
        << "the page never drew";
    ASSERT_EQ(in_page("window.keptThrough = 'kept'; return 1;"), "1");
    const int after_load = shell->page_collections();

    // Resting on costs nothing: no collection comes without new input.
    EXPECT_FALSE(window_testing::spin_until([&] { return shell->page_collections() > after_load; }, 2s));

    // Garbage the page lets go of, then a pointer press: the rest after it collects that garbage.
    ASSERT_EQ(in_page("window.dropped = new WeakRef({ row: 'dropped' });"
                      "document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));"
                      "return typeof window.dropped.deref();"),
              "\"object\"");
    ASSERT_TRUE(collections_reach(after_load + 1)) << "input did not lead to a collection at rest";
    EXPECT_EQ(in_page("return window.dropped.deref() === undefined;"), "true");

    // The same page, still running the bridge; the extension's listener is out of the page's sight.
    EXPECT_EQ(in_page("return [window.keptThrough, typeof window.kelvoranth.invoke, typeof kelvoranthInput];"),
              "[\"kept\",\"function\",\"undefined\"]");

    // A key press counts as input as well.
    ASSERT_EQ(in_page("document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true }));"
                      "return 1;"),
              "1");
    EXPECT_TRUE(collections_reach(after_load + 2));
}

}  // namespace
}  // namespace kelvoranth::app
