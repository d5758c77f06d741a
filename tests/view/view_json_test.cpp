// Both JSON forms of the view for one fixture: the text form byte for byte
// (writing order, float layout, escapes, the keys left out), the value form
// with byte-sorted keys and the widened render scale, and the two forms
// agreeing on everything else.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "json/json.h"
#include "view/view.h"

namespace kelvoranth::view {
namespace {

// Line ends at the end of the stored file are dropped, because the JSON text has none. A file that
// cannot be opened gives an empty text, so the comparison with it fails instead of passing
// unnoticed.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KV_FIXTURES_DIR) + "/view/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The keys of the object that starts at `open` in a compact text, in order.
std::vector<std::string> keys_at(const std::string& text, std::size_t open) {
    std::vector<std::string> keys;
    // The depth is 0 before the brace at `open`, 1 among the keys that are wanted, and higher
    // inside nested objects and arrays.
    int depth = 0;
    bool in_string = false;
    // True between an opening brace or a comma at depth 1 and the string that follows. In
    // {"a":{"b":1},"c":"d"} this picks a and c: b lies at depth 2, and d comes after its key has
    // already cleared the flag.
    bool expect_key = false;
    std::string current;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // The character after a backslash is taken along unread, so an escaped quote does
                // not end the string and braces after it are not counted as structure.
                current += text[++i];
            } else if (c == '"') {
                in_string = false;
                if (expect_key) keys.push_back(current);
                expect_key = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
            current.clear();
            // A string at a greater depth cannot be a wanted key. Its characters are still
            // followed to the closing quote, so that brackets and commas in texts do not disturb
            // the depth.
            expect_key = expect_key && depth == 1;
        } else if (c == '{' || c == '[') {
            ++depth;
            expect_key = c == '{' && depth == 1;
        } else if (c == '}' || c == ']') {
            // The closing bracket that brings the depth back to 0 ends the object, and the text
            // after it is not read.
            if (--depth == 0) break;
        } else if (c == ',' && depth == 1) {
            expect_key = true;
        }
    }
    return keys;
}
std::vector<std::string> keys_of(const std::string& text, const std::string& key) {
    // The opening quote in the search keeps "job" from matching the end of "build_job", and the
    // brace passes over places where the value is null. The first match in the text is taken.
    const std::size_t at = text.find("\"" + key + "\":{");
    // The offset steps over the two quotes, the key and the colon to reach the brace: for job it
    // is 3 + 3 = 6. A key that is not found gives an empty list, which fails against the expected
    // names.
    return at == std::string::npos ? std::vector<std::string>{} : keys_at(text, at + key.size() + 3);
}

// One view filled with the values that are hard to write: quotes, control characters, NaN, very
// large and small numbers, and optional fields both set and unset. The golden files hold its exact
// output, so a change to a value here needs the same change in both of them.
View fixture_view() {
    View view;
    view.version = "2.2.1";
    view.locale = "en";
    view.notice_accepted = true;
    view.brand = BrandView{"Kelvoranth",
                           "Brannimore team",
                           "https://brannimore.org",
                           "brannimore.org",
                           "https://github.com/brannimore/kelvoranth",
                           "linux"};
    view.list.status = "ready";

    ProjectRow row;
    // Holds quotes that need an escape and a two-byte UTF-8 letter.
    row.name = "Demo \"quoted\" \xC3\xA9";
    row.repo = "owner/demo";
    row.owner = "owner";
    row.gpu = {"nvidia"};
    row.fps = 12.0;
    // JSON has no NaN, so both forms have to write null here.
    row.personal_fps = std::numeric_limits<double>::quiet_NaN();
    row.playtime = "3h 5m";
    records::SessionRecord session;
    session.at = 1700000000;
    session.os = "linux";
    session.gvend = "nvidia";
    session.len = 90;
    session.exit = records::ExitKind::crash;
    // Small, but still written out as 0.00001. The 2.5e-7 in the settings below is small enough to
    // be written with an exponent.
    session.mem.ram = 0.00001;
    row.sessions = {session};
    row.render = 0.5;
    row.summary = "Uses 10 GB of VRAM.";
    row.highlights = {"a/b"};
    row.reported = ReportedNeeds{std::nullopt, 10.0, std::nullopt};
    row.kind = "git";
    row.binary = "native";
    row.web_url = "https://github.com/owner/demo";
    row.listing.stars = 7;
    row.installed = true;
    // The last field is unset, and its key is then left out of the record instead of being written
    // as null.
    row.release = release::Record{"v1", "demo.zip", release::InstallKind::zip, std::nullopt};
    row.standalone = true;
    row.runnable = true;
    row.activity =
        BuildActivityView{"Updated just now", "just now", "Updated \xC2\xB7 Not run yet", false, std::nullopt, true};
    // A 32-bit float cannot hold 0.67 exactly. The text form writes the short 0.67, while the
    // value form widens it to a double and shows 0.6700000166893005.
    row.launch.graphics.render_scale = 0.67F;
    row.launch.graphics.output = records::OutputResolution::P1080;
    row.launch.graphics.memory = records::MemorySaver::VeryLight;
    view.list.items = {row};

    SettingsView& s = view.settings;
    s.workspace = "/data/Kelvoranth";
    s.graphics.render_scale = 0.8F;
    s.nvidia.dir = "/data/Kelvoranth/streamline";
    s.spec_ram_gb = 1e16;
    s.spec_vram_gb = 2.5e-7;
    s.developer.on = true;
    s.developer.logs_dir = "/data/Kelvoranth/logs";
    // One install has failed with an error text and the other runs without one, so the tests see
    // the error key both written and left out.
    s.developer.tools = {DevToolView{"node", "Node.js", "recommended", true, false, "https://nodejs.org/en/download",
                                     InstallView{"failed", "no network"}},
                         DevToolView{"claude", "Claude Code", "optional", false, true, "https://docs.anthropic.com",
                                     InstallView{"running", std::nullopt}}};
    s.developer.agent_runner =
        AgentRunnerView{true, "claude", {AgentView{"claude", "Claude Code"}}, std::nullopt, false};
    s.controller_keys.controls = {ControlView{"menu", "Menu", 27, 27}};
    s.ps_pads = PsPadsView{false, false};

    view.files.chosen = true;
    view.files.missing = {"common.rpf"};
    // Covers a quote, a backslash, a tab, a control character without a short escape, a slash that
    // stays as it is, and a UTF-8 letter. The blank after \x01 also ends that escape, which would
    // otherwise take in any hex digits that follow.
    view.job.stage = "Building \"x\" \\ \t\x01 / \xC3\xA9";
    view.job.stage_kind = "building";
    view.job.running = true;
    view.updater.releases = "https://github.com/brannimore/kelvoranth/releases";
    // With nothing set, the switches and the script options are written as null, while the empty
    // project list and the unset script lose their keys. The second preset sets all of them.
    records::LaunchPreset bare{"Bare", "", std::nullopt, std::nullopt, {}, std::nullopt};
    records::LaunchPreset full{"Full", "-x", "A=1", records::Options{true, false, true}, {"owner/demo"}, "run.bat"};
    view.presets = {bare, full};
    return view;
}

TEST(ViewJson, TextFormMatchesTheGoldenFile) {
    auto text = view_text(fixture_view());
    // The text form can fail, so the result is checked before it is read, and the error's message
    // is shown.
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, fixture("view_text.json"));
}

TEST(ViewJson, ValueFormMatchesTheGoldenFile) {
    EXPECT_EQ(json::to_text(view_value(fixture_view())), fixture("view_value.json"));
}

TEST(ViewJson, TextFormKeepsTheWritingOrderOfEveryRecord) {
    const std::string text = *view_text(fixture_view());
    EXPECT_EQ(keys_at(text, 0),
              (std::vector<std::string>{
                  "version",       "locale",   "notice_accepted", "brand",           "list",    "custom",
                  "selected",      "settings", "files",           "offline",         "tools",   "job",
                  "active_builds", "bulk",     "updater",         "pending_move",    "presets", "backgrounds",
                  "system",        "autoplay", "command",         "settings_unsaved"}));
    // The search text is ten characters long and ends in the brace of the first row, so adding 9
    // lands on that brace, where keys_at has to start.
    const std::size_t row = text.find("\"items\":[{") + 9;
    EXPECT_EQ(keys_at(text, row),
              (std::vector<std::string>{"name",           "repo",      "owner",         "gpu",        "fps",
                                        "personal_fps",   "playtime",  "sessions",      "build_job",  "render",
                                        "verified",       "favorite",  "watched",       "summary",    "highlights",
                                        "blockers",       "branch",    "branch_chosen", "advice",     "reported",
                                        "commit_short",   "custom",    "kind",          "binary",     "web_url",
                                        "listing",        "installed", "checking",      "built",      "update",
                                        "previous_build", "release",   "own_launcher",  "standalone", "runnable",
                                        "activity",       "launch"}));
    const std::vector<std::string> settings_keys = keys_of(text, "settings");
    // Checked apart from the names, so that an added or lost key shows at once as a wrong count
    // before the long lists are compared.
    EXPECT_EQ(settings_keys.size(), 37u);
    EXPECT_EQ(settings_keys, (std::vector<std::string>{"proxy_url",
                                                       "game_dir",
                                                       "workspace",
                                                       "install_dir_custom",
                                                       "cache_dir",
                                                       "cache_dir_custom",
                                                       "saves_dir",
                                                       "saves_shared",
                                                       "warm_before_play",
                                                       "play_on_open",
                                                       "warm_pipelines",
                                                       "launch_args",
                                                       "extra_env",
                                                       "graphics",
                                                       "nvidia",
                                                       "fsr_dll",
                                                       "fsr_ok",
                                                       "mac_runner",
                                                       "gpu_filter",
                                                       "show_nuked",
                                                       "list_sort",
                                                       "include_exact_60_fps",
                                                       "list_tier",
                                                       "spec_ram_gb",
                                                       "spec_vram_gb",
                                                       "backgrounds_dir",
                                                       "skip_update_warning",
                                                       "save_protection",
                                                       "agent_access",
                                                       "developer",
                                                       "never_ask_share",
                                                       "controller_keys",
                                                       "mods",
                                                       "ps_pads",
                                                       "acknowledged",
                                                       "trusted",
                                                       "language"}));
    EXPECT_EQ(keys_of(text, "job"),
              (std::vector<std::string>{"running", "generation", "repo", "stage", "stage_kind", "failed", "stoppable",
                                        "log_lines", "import_error", "started_ms"}));
    EXPECT_EQ(keys_of(text, "updater"), (std::vector<std::string>{"state", "tag", "error", "restart_error", "releases",
                                                                  "self_update", "got", "total", "limited_until"}));
}

// The floats, escapes and the keys that are left out, each where the page reads them.
TEST(ViewJson, FloatsEscapesAndOmittedKeysInBothForms) {
    const View view = fixture_view();
    const std::string text = *view_text(view);
    // Pairs a piece of JSON with words for the failure message. The pieces are searched for in the
    // whole text, so each has to be long enough to mean one place or one rule.
    struct Piece {
        const char* what;
        const char* text;
    };
    for (const Piece& piece : std::vector<Piece>{
             {"whole float with .0", R"("fps":12.0)"},
             {"NaN in a float field", R"("personal_fps":null)"},
             {"f32 in the text form", R"("render_scale":0.67)"},
             {"settings f32", R"("render_scale":0.8,)"},
             {"large magnitude", R"("spec_ram_gb":1e16)"},
             {"small magnitude", R"("spec_vram_gb":2.5e-7)"},
             {"plain small", R"("ram":0.00001)"},
             {"escapes", R"("stage":"Building \"x\" \\ \t\u0001 / é")"},
             {"release without source", R"("release":{"tag":"v1","asset":"demo.zip","kind":"zip"})"},
             {"bare preset", R"({"name":"Bare","args":"","switches":null,"script_options":null})"},
             {"full preset",
              R"({"name":"Full","args":"-x","switches":"A=1","script_options":{"ray_tracing":true,"probe_rays":false,"hooks":true},"projects":["owner/demo"],"repo_script":"run.bat"})"},
             {"failed install", R"("install":{"state":"failed","error":"no network"})"},
             {"running install", R"("install":{"state":"running"})"},
             {"no run", R"("run":null)"},
             {"absent records", R"("tools":null)"},
             {"absent bulk", R"("bulk":null)"},
             {"absent move", R"("pending_move":null)"},
             {"absent system", R"("system":null,"autoplay":null,)"},
             {"no command and no failed save", R"("command":null,"settings_unsaved":null})"},
             {"capitalised words", R"("output":"P1080","memory":"VeryLight")"},
         })
        EXPECT_NE(text.find(piece.text), std::string::npos) << piece.what << ": " << piece.text;

    // From here on the same view is read in its value form, where the same records have their keys
    // in another order.
    const std::string value = json::to_text(view_value(view));
    // Sorting by bytes puts active_builds first and version last, although the text form opens
    // with version and ends with settings_unsaved.
    EXPECT_TRUE(value.starts_with(R"({"active_builds":0,"autoplay":null,)"));
    EXPECT_TRUE(value.ends_with(R"("version":"2.2.1"})"));
    // These are the 32-bit values of 0.67 and 0.8 after widening to a double. The digits past the
    // seventh come from the rounding to 32 bits.
    EXPECT_NE(value.find(R"("render_scale":0.6700000166893005)"), std::string::npos);
    EXPECT_NE(value.find(R"("render_scale":0.800000011920929)"), std::string::npos);
    EXPECT_NE(value.find(R"("personal_fps":null)"), std::string::npos);
    // The text form has this record as tag, asset, kind. Here it is asset, kind, tag, and the
    // unset source is left out in both.
    EXPECT_NE(value.find(R"("release":{"asset":"demo.zip","kind":"zip","tag":"v1"})"), std::string::npos);
    EXPECT_NE(value.find(R"({"args":"","name":"Bare","script_options":null,"switches":null})"), std::string::npos);
}

// Apart from the widened 32-bit floats, the text read back is the value form.
TEST(ViewJson, BothFormsCarryTheSameValues) {
    // The fixture's two render scales differ between the forms by design, so they are replaced
    // with 0.75, which a 32-bit float holds exactly and which therefore stays the same when
    // widened.
    View view = fixture_view();
    view.list.items[0].launch.graphics.render_scale = 0.75F;
    view.settings.graphics.render_scale = 0.75F;
    // A NaN is written as null and cannot be read back as a number, so the row gets a value that
    // survives the way through text.
    view.list.items[0].personal_fps = 3.5;
    auto parsed = json::parse_text(*view_text(view));
    ASSERT_TRUE(parsed);
    // The text was written in writing order and the value form is sorted, so this equality is
    // about keys and values and not about their order in the text.
    EXPECT_EQ(*parsed, view_value(view));
}

}  // namespace
}  // namespace kelvoranth::view
