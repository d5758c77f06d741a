// The project list in the real window under a virtual display: the portal
// fails, the tracker (the loopback host over TLS) serves two usable projects
// beside an archived one and one naming a marker, and the library lists the
// two, best-running first.
#include <gtest/gtest.h>

#include <string>

#include "launcher_window.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

class PortalWindow : public LauncherWindowTest {
protected:
    void script_feed(kv_test::LoopbackHttp& host) override {
        host.script("/api/launcher", {kv_test::Reply{503}});
        host.script("/data/tracker.json", {kv_test::Reply{200, {{"Content-Type", "application/json"}}, R"({"efforts": [
          {"repo": "vesna/cold-start", "name": "Cold Start Racer", "summary": "Steady on most cards.", "bench": {"fps": 24}},
          {"repo": "orrin/night-drive", "name": "Night Drive", "summary": "The quickest build.", "bench": {"fps": 48, "render": 0.9}},
          {"repo": "tamsin/old-roads", "name": "Old Roads", "stats": {"archived": true}},
          {"repo": "quill/asset-rip-kit", "name": "Kit"}]})"}});
    }
};

TEST_F(PortalWindow, TheLibraryListsTheTrackersTwoProjects) {
    ASSERT_EQ(wait_for("return press('I understand and agree');", answer_of("ok")), answer_of("ok")) << body_text();
    const std::string order =
        "const t = document.body.innerText; const a = t.indexOf('Night Drive'), b = t.indexOf('Cold Start Racer');"
        "return a >= 0 && b > a ? 'listed' : 'not yet';";
    EXPECT_EQ(wait_for(order, answer_of("listed")), answer_of("listed")) << body_text();
    const std::string text = body_text();
    EXPECT_EQ(text.find("Old Roads"), std::string::npos) << text;
    EXPECT_EQ(text.find("Kit\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("didn't arrive"), std::string::npos) << text;
    save_picture("portal-tracker-list.png");
}

}  // namespace
}  // namespace kelvoranth::app
