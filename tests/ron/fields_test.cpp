// The field-name matchers: each name of each record gives its index, plain
// or raw; every other name gives the record's field count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ron/ron.h"
#include "ron_cases.h"
#include "support/row_name.h"

namespace kelvoranth::ron {
namespace {

using Kind = RonErrorKind;
using Matcher = Result<std::uint8_t> (*)(Reader&);

// Every row sets a matcher and its FieldTable against a list written out by hand, so a slip shared
// by the matcher and the table still shows up. The views point at string literals and table at a
// table object, so a row owns nothing and is cheap to copy.
struct MatcherCase {
    std::string_view matcher_name;
    Matcher matcher;
    const FieldTable* table;
    std::string_view record;
    // The names in index order, as the record's documentation lists them.
    std::string_view names;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MatcherCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MatcherCase& row, std::ostream* out) { *out << row.matcher_name; }

// Cuts at the exact two characters ", ", so a list literal that runs on to the next source line
// must keep the space before its closing quote. "samples, mean" gives two names and an empty list
// gives none.
std::vector<std::string> split_names(std::string_view names) {
    std::vector<std::string> out;
    while (!names.empty()) {
        const std::size_t comma = names.find(", ");
        // For the last name comma is npos, and substr(0, npos) takes all that is left, so no
        // separate branch is needed.
        out.emplace_back(names.substr(0, comma));
        // The npos test ends the loop. Without it npos + 2 would wrap round to 1, and "mean" would
        // be followed by "ean", "an" and "n" as further names.
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 2);
    }
    return out;
}

// Each call builds a new Reader, so no position carries over from one text to the next. A failed
// match is reported with EXPECT because ASSERT can't be used in a function that returns a value.
std::uint8_t index_of(Matcher matcher, const std::string& text) {
    Reader reader(text);
    auto index = matcher(reader);
    EXPECT_TRUE(index.has_value()) << text << ": " << index.error().text();
    // 255 is no valid answer for the records listed here: the longest, Saved, has 56 names, so its
    // answers run from 0 to 56. A failed match therefore also fails the caller's comparison.
    return index.value_or(255);
}

class Matchers : public ::testing::TestWithParam<MatcherCase> {};

TEST_P(Matchers, GiveEachNameItsPlaceAndEveryOtherNameTheCount) {
    const MatcherCase& row = GetParam();
    const std::vector<std::string> names = split_names(row.names);
    // Indexes run from 0 to count - 1, which leaves the count itself free to mean "not one of
    // mine". For FpsAverage, with two names, that is 2.
    const auto other = static_cast<std::uint8_t>(names.size());
    EXPECT_EQ(row.table->record, row.record);
    // Stops the test when the sizes differ, since a wrong count would make every check against
    // other fail as well and bury the real cause.
    ASSERT_EQ(row.table->names.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(index_of(row.matcher, names[i] + ":"), i);
        // The raw form must give the same index as the plain one, and the space before the colon
        // shows that the name ends without the colon touching it.
        EXPECT_EQ(index_of(row.matcher, "r#" + names[i] + " :"), i);
        // Case, prefixes and longer names are other names.
        std::string capital = names[i];
        // The arithmetic holds only for a first letter from a to z, as every listed name has: 'g'
        // becomes 'G'. A new name that starts with an underscore or a digit would need another way
        // to change its case.
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        EXPECT_EQ(index_of(row.matcher, capital), other);
        EXPECT_EQ(index_of(row.matcher, names[i] + "_x"), other);
        const std::string prefix = names[i].substr(0, names[i].size() - 1);
        // A shortened name may be empty or a field in its own right. "osb" cut by one letter is
        // "os", which has its own index, and a one-letter name leaves nothing, which is a failure
        // and not an unknown name.
        if (!prefix.empty() && std::ranges::find(names, prefix) == names.end()) {
            EXPECT_EQ(index_of(row.matcher, prefix + ":"), other);
        }
    }
    EXPECT_EQ(index_of(row.matcher, "_unlisted"), other);
    // At 44 characters this is well beyond the longest listed name, agent_runner_auto_approve with
    // 25, so it covers input longer than any candidate.
    EXPECT_EQ(index_of(row.matcher, "a_name_longer_than_every_field_of_any_record"), other);
    // A hyphen is accepted only in a raw name, so this text gets as far as the lookup and is then
    // unknown. Without the r# it would fail with raw_name_needed.
    EXPECT_EQ(index_of(row.matcher, "r#game-dir"), other);
}

// The order inside each list is part of the test, because a name's place is its expected index.
// Adding a field in the middle shifts the later ones, along with any switch that uses their
// numbers. The prefix registers the suite as Records/Matchers, apart from the plain Matchers tests
// below.
INSTANTIATE_TEST_SUITE_P(
    Records, Matchers,
    ::testing::Values(
        MatcherCase{"ron_saved_field", ron_saved_field, &saved_fields, "Saved",
                    "game_dir, proxy_url, fix_8gb, bright_shadows, defaults_set, fsr_dll, mac_runner, fullscreen, "
                    "output, memory, install_dir, cache_dir, saves_dir, later, branches, selected, favorites, "
                    "watched, custom, kept, series_s, render_scale, extra_env, gpu_filter, show_nuked, list_sort, "
                    "list_tier, spec_ram_gb, spec_vram_gb, warm_before_play, play_on_open, warm_pipelines, "
                    "launch_args, project_launch, launch_presets, play_stats, include_exact_60_fps, "
                    "notice_accepted, skip_update_warning, save_protection, agent_access, developer_mode, "
                    "keep_log_history, verbose_builds, diagnostics_builds, agent_runner_on, agent_runner_agent, "
                    "agent_runner_auto_approve, harness_on, never_ask_share, controller_keys_on, "
                    "controller_key_bindings, ps_pads_on, acknowledged, trusted, language"},
        MatcherCase{"ron_launch_preset_field", ron_launch_preset_field, &launch_preset_fields, "LaunchPreset",
                    "name, args, switches, script_options, projects, repo_script"},
        MatcherCase{"ron_play_record_field", ron_play_record_field, &play_record_fields, "Record",
                    "total_ms, session_ms, samples, mean_fps, latest_fps, all_sessions, without_exact_60, sessions"},
        MatcherCase{"ron_fps_average_field", ron_fps_average_field, &fps_average_fields, "FpsAverage", "samples, mean"},
        MatcherCase{"ron_session_record_field", ron_session_record_field, &session_record_fields, "SessionRecord",
                    "at, b, os, osb, run, gpu, gvend, drv, vram, ram, cpu, cfg, fps, len, exit, code, signal, "
                    "starts, mem, tel, diag"},
        MatcherCase{"ron_launch_cfg_field", ron_launch_cfg_field, &launch_cfg_fields, "LaunchCfg",
                    "rt, up, fg, preset, scale, ss, msav"},
        MatcherCase{"ron_mem_peak_field", ron_mem_peak_field, &mem_peak_fields, "MemPeak", "ram, vram, vlim"},
        MatcherCase{"ron_project_launch_field", ron_project_launch_field, &project_launch_fields, "ProjectLaunch",
                    "args, switches, script_options, selected_preset, preset_choice_confirmed, "
                    "confirmed_repo_script, graphics, notes, keep_game_settings, addons"},
        MatcherCase{"ron_applied_field", ron_applied_field, &applied_fields, "Applied",
                    "original, branch, prior, added_args"},
        MatcherCase{"ron_choice_field", ron_choice_field, &choice_fields, "Choice",
                    "kind, bottle, wine, prefix, metalfx, streamline_dir"},
        MatcherCase{"ron_options_field", ron_options_field, &options_fields, "Options", "ray_tracing, probe_rays, hooks"},
        MatcherCase{"ron_fps_stats_field", ron_fps_stats_field, &fps_stats_fields, "FpsStats",
                    "n, t0, t1, avg, med, p5, p1, bands, iv"},
        MatcherCase{"ron_telemetry_field", ron_telemetry_field, &telemetry_fields, "Telemetry",
                    "rv, ttff, shp, pmade, ploaded, prej, prefused, mguard, devrm, dips"},
        MatcherCase{"ron_diag_field", ron_diag_field, &diag_fields, "Diag", "kp, fix, agi, sw"},
        MatcherCase{"ron_project_field", ron_project_field, &project_fields, "Project",
                    "listing, name, repo, branch, gpu, fps, render, verified, summary, custom, local_exe, "
                    "archive_exe, download, highlights, blockers"},
        MatcherCase{"ron_graphics_settings_field", ron_graphics_settings_field, &graphics_settings_fields,
                    "GraphicsSettings", "series_s, render_scale, fix_8gb, bright_shadows, fullscreen, output, memory"},
        MatcherCase{"ron_listing_field", ron_listing_field, &listing_fields, "Listing",
                    "id, nuked, mirror, tier, stars, commits7d"}),
    kv_test::row_name_by(&MatcherCase::matcher_name));

// game_dir has index 0 in Saved but is unknown to Record, whose eight names make 8 the answer. It
// shows that each matcher looks only at its own names.
TEST(Matchers, NameAnotherRecordsKeyAsOther) {
    EXPECT_EQ(index_of(ron_play_record_field, "game_dir:"), 8);
    EXPECT_EQ(index_of(ron_play_record_field, "Total_ms:"), 8);
    EXPECT_EQ(index_of(ron_play_record_field, "r#total_ms:"), 0);
}

// r#total_ms takes up columns 1 to 10, so the reader must stand at 11, with the space, the comment
// and the colon still unread for whoever reads the value.
TEST(Matchers, LeaveThePositionBehindTheName) {
    Reader reader("r#total_ms /* c */ : 1");
    ASSERT_EQ(ron_play_record_field(reader).value(), 0);
    EXPECT_EQ(reader.position().column, 11u);
}

// All failures are placed at column 1, where the name should start, even when the character that
// spoils it comes later, as the hyphen in total_ms-x does. Only raw_name_needed carries the run it
// found; the other kinds leave found empty.
TEST(Matchers, FailOnWhatIsNoName) {
    struct Row {
        std::string_view text;
        Kind kind;
        std::string_view found;
    };
    for (const Row& row : {Row{"total_ms-x: 1", Kind::raw_name_needed, "total_ms-x"},
                           Row{"1st: 1", Kind::raw_name_needed, "1st"}, Row{R"("total_ms": 1)", Kind::expected_name, ""},
                           Row{": 1", Kind::expected_name, ""}, Row{"", Kind::end_of_text, ""}}) {
        SCOPED_TRACE(row.text);
        Reader reader(row.text);
        auto got = ron_play_record_field(reader);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().kind, row.kind);
        EXPECT_EQ(got.error().found, row.found);
        EXPECT_EQ(got.error().column, 1u);
    }
}

}  // namespace
}  // namespace kelvoranth::ron
