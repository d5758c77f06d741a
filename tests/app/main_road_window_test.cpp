// The main road in the real window under a virtual display: a fresh data
// folder shows the legal notice, then the project list's error; a build added
// by its link (a bare git repository of a tiny cargo program, reached through
// the window's file:// test hook), downloaded and built offline, then played.
// The page is driven as a player would, by clicking its own buttons; what it
// shows is read from the DOM and what the launcher keeps from the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher_window.h"
#include "support/file_text.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

using MainRoadWindow = LauncherWindowTest;

TEST_F(MainRoadWindow, PastedLinkIsAddedDownloadedBuiltAndPlayed) {
    const fs::path marker = root() / "played.txt";
    const fs::path gate = root() / "build-may-end";
    const fs::path bare = make_remote(
        "demo", {{"Cargo.toml", "[package]\nname = \"demo\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
                 {".gitignore", "/Cargo.lock\n"},
                 // Written aside and renamed, so the marker never exists half written.
                 {"src/main.rs", "fn main() { std::fs::write(r\"" + marker.string() +
                                     ".part\", \"played\").unwrap();"
                                     " std::fs::rename(r\"" +
                                     marker.string() + ".part\", r\"" + marker.string() + "\").unwrap(); }\n"},
                 // The build waits for the test's gate, so the running job is
                 // seen however slowly the page is polled.
                 {"build.rs", "fn main() { let gate = std::path::Path::new(r\"" + gate.string() +
                                  "\"); let start = std::time::Instant::now();"
                                  " while !gate.exists() && start.elapsed().as_secs() < 600 {"
                                  " std::thread::sleep(std::time::Duration::from_millis(50)); } }\n"}});
    ASSERT_EQ(bare.filename(), "demo.git");

    // A fresh folder: the notice, and nothing behind it may be reached.
    const std::string notice = "const d = topDialog(); return d ? d.textContent : 'no dialog';";
    EXPECT_NE(wait_for("return String(!!byText('I understand and agree'));", answer_of("true")), "<no answer>");
    ASSERT_EQ(in_page("return String(!!byText('I understand and agree'));"), answer_of("true")) << body_text();
    EXPECT_NE(in_page(notice).find("No warranty."), std::string::npos) << in_page(notice);
    ASSERT_EQ(in_page("return press('I understand and agree');"), answer_of("ok"));
    ASSERT_EQ(wait_for("return String(!byText('I understand and agree'));", answer_of("true")), answer_of("true"))
        << body_text();

    // No project list is served here: it fails at once and says so.
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes(\"The project list didn't arrive\"));",
                       answer_of("true")),
              answer_of("true"))
        << body_text();

    // Add a build: the link, the responsibility asked once, the toast.
    ASSERT_EQ(in_page("return press('Add a build');"), answer_of("ok")) << body_text();
    ASSERT_EQ(
        wait_for("return String(!!document.querySelector('input[aria-label=\"Link to import\"]'));", answer_of("true")),
        answer_of("true"))
        << body_text();
    in_page("type(document.querySelector('input[aria-label=\"Link to import\"]'), " + js_text(file_url(bare)) +
            "); return null;");
    ASSERT_EQ(wait_for("return press('Add to library');", answer_of("ok")), answer_of("ok")) << body_text();
    ASSERT_EQ(wait_for("return String(!!byText('I understand, and I take responsibility for what this does on my PC.') ||"
                       " topDialog()?.textContent.includes('Before you import this project'));",
                       answer_of("true")),
              answer_of("true"))
        << body_text();
    in_page("topDialog().querySelector('input[type=checkbox]').click(); return null;");
    ASSERT_EQ(wait_for("return press('Continue');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes('Added to your library'));", answer_of("true")),
              answer_of("true"))
        << body_text();

    // Download: the hero shows the job's stage, Activity cargo's lines.
    const std::string hero = "const b = document.querySelector('[data-testid=hero-action]');";
    ASSERT_EQ(wait_for(hero + "return b ? b.textContent.trim() : '';", answer_of("Download")), answer_of("Download"))
        << body_text();
    in_page(hero + "b.click(); return null;");
    // The hero while the job runs: the busy button names the stage, and the
    // status line under it repeats it beside "View log".
    const std::string look =
        hero +
        "const st = document.querySelector('[data-testid=hero-status]');"
        "return (b.getAttribute('aria-busy') ?? '') + '|' + b.textContent.trim() + '|' + (st?.textContent ?? '');";
    std::vector<std::string> seen;
    spin_until(
        [&] {
            const std::string now = in_page(look);
            if (seen.empty() || seen.back() != now) seen.push_back(now);
            return now.starts_with("\"true|") || now.starts_with("\"|Play|");
        },
        600s);
    kv_test::write_text(gate, "");
    std::string seen_text;
    for (const std::string& s : seen) seen_text += s + "\n";
    ASSERT_TRUE(seen.back().starts_with("\"true|")) << seen_text;
    EXPECT_NE(seen.back().find(" · View log"), std::string::npos) << seen_text;
    save_picture("main-road-installed.png");
    EXPECT_EQ(wait_for("return press('Activity');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes('Compiling demo'));", answer_of("true"), 600s),
              answer_of("true"))
        << body_text();

    // Play: the program runs and leaves its marker.
    ASSERT_EQ(wait_for(hero + "return b.textContent.trim();", answer_of("Play"), 600s), answer_of("Play"))
        << body_text();
    in_page(hero + "b.click(); return null;");
    EXPECT_TRUE(spin_until([&] { return fs::exists(marker); }, 120s)) << body_text();
    EXPECT_EQ(kv_test::read_text(marker), "played");
    save_picture("main-road-played.png");

    const std::string saved = kv_test::read_text(data / "settings.json");
    EXPECT_NE(saved.find("\"import-repo\""), std::string::npos) << saved;
    EXPECT_NE(saved.find(file_url(bare)), std::string::npos) << saved;
}

}  // namespace
}  // namespace kelvoranth::app
