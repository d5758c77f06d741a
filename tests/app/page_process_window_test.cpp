// The page's process (WebKit's web process) killed under the real window: the
// window loads its page again and the page answers; killed again and again,
// the window gives way to a sentence. A deeply nested message is refused
// before it is posted, where it would end that process, and by the back
// end's reader when it is posted past the bridge.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/command_message.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "page_calls.h"
#include "support/virtual_display.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The web processes WebKit started for this program, still running.
std::vector<pid_t> live_page_processes() {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (name) state parent ...": the name may hold spaces and brackets.
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size()) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (stat.substr(open + 1, close - open - 1) == "WebKitWebProces" && parent == getpid() && state != 'Z')
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

void kill_page_processes() {
    const std::vector<pid_t> pids = live_page_processes();
    ASSERT_FALSE(pids.empty()) << "no page process is running";
    for (const pid_t pid : pids) ASSERT_TRUE(kill(pid, SIGKILL) == 0 || errno == ESRCH) << pid;
}

// The text of a shown window whose content is a label, not a page.
std::string shown_sentence() {
    std::string text;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        GtkWidget* child = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
        if (gtk_widget_get_visible(widget) && child != nullptr && GTK_IS_LABEL(child))
            text = gtk_label_get_text(GTK_LABEL(child));
    }
    g_list_free(toplevels);
    return text;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class PageProcessWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }

    void SetUp() override {
        static int tests_run = 0;
        data =
            fs::current_path() / ("page-process-data-" + std::to_string(getpid()) + "-" + std::to_string(++tests_run));
        context = build_app_context(embedded_page());
        auto opened = Shell::open(context, ShellOptions{std::make_shared<UnavailableCommandSink>(), nullptr, data});
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        shell->set_page_restart_rule(restart_rule());
        ASSERT_TRUE(spin_until([&] { return shell->page_loaded(); })) << "the page did not load";
    }

    void TearDown() override {
        shell.reset();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    virtual PageRestartRule restart_rule() { return {}; }

    bool spin_until(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        return window_testing::spin_until(done, limit);
    }
    std::string in_page(const std::string& body, std::chrono::seconds limit = 30s) {
        return window_testing::call_page(*shell, body, limit);
    }

    // Marks the page, so a page that answers without the mark is a new one.
    void mark_page() { ASSERT_EQ(in_page("window.beforeTheKill = true; return 1;"), "1"); }
    // A new page has loaded, rendered, and runs the bridge.
    bool new_page_answers() {
        return shell->page_loaded() &&
               in_page(
                   "return window.beforeTheKill === undefined && "
                   "document.getElementById('root').childElementCount > 0 && typeof window.kelvoranth.invoke;",
                   5s) == "\"function\"";
    }

    fs::path data;
    AppContext context;
    std::unique_ptr<Shell> shell;
};

TEST_F(PageProcessWindow, ThePageComesBackWhenItsProcessIsKilled) {
    mark_page();
    kill_page_processes();
    ASSERT_TRUE(spin_until([&] { return new_page_answers(); })) << "the page never came back";
    // The command channel works again from the new page.
    EXPECT_EQ(in_page("try { await window.kelvoranth.invoke('snapshot', {}); return 'answered'; } "
                      "catch (e) { return e; }"),
              quoted(snapshot_unavailable));
}

// Counted over an hour here, so a slow machine cannot spread the kills past
// the rule's time.
class StoppingPageWindow : public PageProcessWindow {
protected:
    PageRestartRule restart_rule() override { return {3, std::chrono::hours(1)}; }
};

TEST_F(StoppingPageWindow, APageWhoseProcessKeepsEndingGivesWayToASentence) {
    for (int reload = 1; reload <= 3; ++reload) {
        mark_page();
        kill_page_processes();
        ASSERT_TRUE(spin_until([&] { return new_page_answers(); })) << "reload " << reload;
    }
    kill_page_processes();
    EXPECT_TRUE(spin_until([] { return shown_sentence() == page_stopped_sentence; })) << shown_sentence();
    // Events to the stopped page are dropped, not queued for a page that never comes.
    shell->emit("launcher://changed", "null");
    EXPECT_FALSE(spin_until([&] { return shell->page_loaded(); }, 1s));
}

TEST_F(PageProcessWindow, DeepMessagesAreRefusedAndThePageLives) {
    // `a` nested `depth` arrays deep, inside the message's object and `args`.
    const auto act_nested = [](int depth, std::string_view send) {
        return "let a = {type: 'refresh_projects'}; for (let i = 0; i < " + std::to_string(depth) +
               "; ++i) a = [a]; try { await " + std::string(send) +
               "; return 'sent'; } catch (e) { return typeof e === 'string' ? e : e.message; }";
    };
    constexpr std::string_view bridge = "window.kelvoranth.invoke('act', {action: a})";
    constexpr std::string_view past_bridge =
        "window.webkit.messageHandlers.kelvoranth.postMessage({command: 'act', args: {action: a}})";
    // 127 levels in all reach the back end (here: actions unavailable); one more does not leave the page.
    EXPECT_EQ(in_page(act_nested(124, bridge)), quoted(act_unavailable));
    EXPECT_EQ(in_page(act_nested(125, bridge)), quoted(message_too_deep));
    // Thirty thousand deep ended the page's process inside WebKit's message passing.
    EXPECT_EQ(in_page(act_nested(30000, bridge)), quoted(message_too_deep));
    // Posted past the bridge, the back end's reader refuses it whole.
    EXPECT_EQ(in_page(act_nested(200, past_bridge)), quoted(message_too_deep));
    EXPECT_EQ(in_page("window.beforeTheKill = 'kept'; return window.beforeTheKill;"), "\"kept\"");
}

}  // namespace
}  // namespace kelvoranth::app
