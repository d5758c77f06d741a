/*
 * Runs the safe-memory, safe-device and light fixes for graphics settings and checks that one call
 * keeps three things in step: the plan (its `graphics` record, the fields beside it and
 * `env_text`), the `graphics_result` in the locked job record, and the returned sentence.
 * `plan_with` builds the start, `run` picks the fix, and `handed_over` reads the job afterwards. A
 * fix that changes something writes to both plan and job; one that finds nothing to lower, is
 * refused or cannot reach the job leaves the plan as it was. New environment lines go behind the
 * player's own, texture lines before memory-saver lines.
 */
#include "diagnose/graphics_fixes.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "launcher/state/launch_texts.h"
#include "support/row_name.h"

namespace kelvoranth::diagnose {
namespace {

using records::GraphicsSettings;
using records::MemorySaver;
using records::OutputResolution;

constexpr std::string_view repo = "Owner/Demo";
// Starts with a line break, as `texture_lines` does, so expected texts are made by plain joining
// with nothing put between the parts.
constexpr std::string_view player_lines = "\nQUASTEL_FPS=60";
// Expected after a safe fix that changes the plan, unless the player has a mip line already. It
// does not matter whether `fix_8gb` was off before: the `below_floor_memory` row starts with it on
// and still gets both lines.
constexpr std::string_view texture_lines = "\nQUASTEL_TEXTURE_DROP_MIPS=2\nQUASTEL_NULL_COLOR=grey";

enum class Fix { safe_memory, safe_device, light };

// The lambda copies both numbers, so the query stays usable after this function returns. It has no
// way to say that the size is unknown; the output test writes its own query for that.
presets::ScreenQuery screen_of(std::uint32_t width, std::uint32_t height) {
    return [=] { return std::optional(platform::ScreenSize{width, height}); };
}

FixResult run(Fix fix, Guarded<jobs::Job>& job, jobs::JobSettings& plan,
              const presets::ScreenQuery& screen = screen_of(1920, 1080)) {
    switch (fix) {
        case Fix::safe_memory: return safe_settings(job, repo, plan, SafeVariant::memory, screen);
        case Fix::safe_device: return safe_settings(job, repo, plan, SafeVariant::device, screen);
        case Fix::light: return light_settings(job, repo, plan);
    }
    // Reached just for a value outside the enumerators; it keeps control from running off the end
    // of a function that must return something.
    return std::unexpected(std::string("no such fix"));
}

// The other fields get values no fix may touch.
GraphicsSettings choices(float render_scale, OutputResolution output, MemorySaver memory, bool series_s, bool fix_8gb) {
    GraphicsSettings g;
    g.render_scale = render_scale;
    g.output = output;
    g.memory = memory;
    g.series_s = series_s;
    g.fix_8gb = fix_8gb;
    // Starting and expected records both carry these two as true, so comparing whole records also
    // catches a fix that clears one of them.
    g.bright_shadows = true;
    g.fullscreen = true;
    return g;
}

// Render scale, Series S and output stand in the plan twice, inside `graphics` and as fields of
// their own. They must start equal here, since the tests then check that a fix moves both copies
// together. The memory saver and the texture fix have no second field here; they show up as lines
// in `env_text`.
jobs::JobSettings plan_with(const GraphicsSettings& graphics, std::string_view env_text = player_lines) {
    jobs::JobSettings plan;
    plan.graphics = graphics;
    plan.render_scale = graphics.render_scale;
    plan.series_s = graphics.series_s;
    plan.output = graphics.output;
    plan.env_text = std::string(env_text);
    return plan;
}

// Returns a copy made while the lock is still held, so callers can compare it freely and lock
// again. The lock result is dereferenced without a check, so this is for an intact job record; the
// broken-record test does not call it.
std::optional<std::pair<std::string, GraphicsSettings>> handed_over(Guarded<jobs::Job>& job) {
    return (*job.lock())->graphics_result;
}

// The three typical starting points through each fix. A row with `changed`
// none answers `sentence` and leaves plan and job record alone.
struct TableCase {
    std::string name;
    GraphicsSettings old;
    Fix fix;
    // None covers two outcomes, told apart by `is_failure`: false means the settings were low
    // enough already, true means the fix was refused.
    std::optional<GraphicsSettings> changed;
    bool is_failure;
    std::string sentence;
    bool adds_texture_lines;
    bool adds_light_lines;
};

class ResultTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ResultTable, LowersTheChoicesOrSaysWhyNot) {
    const TableCase& c = GetParam();
    Guarded<jobs::Job> job;
    jobs::JobSettings plan = plan_with(c.old);
    const FixResult result = run(c.fix, job, plan);

    if (c.is_failure) {
        EXPECT_EQ(result, std::unexpected(c.sentence));
    } else {
        EXPECT_EQ(result, c.sentence);
    }
    // A refused fix and one with nothing to do must look the same from outside: both copies of the
    // choices unchanged, no line added, and nothing handed over that a later step could take for a
    // result.
    if (!c.changed) {
        EXPECT_EQ(plan.graphics, c.old);
        EXPECT_EQ(plan.env_text, player_lines);
        EXPECT_EQ(plan.render_scale, c.old.render_scale.value());
        EXPECT_EQ(plan.series_s, c.old.series_s);
        EXPECT_EQ(plan.output, c.old.output);
        EXPECT_FALSE(handed_over(job));
        return;
    }
    EXPECT_EQ(plan.graphics, *c.changed);
    EXPECT_TRUE(plan.series_s);
    EXPECT_EQ(plan.render_scale, c.changed->render_scale.value());
    // The light settings keep the render scale and output where they stood.
    EXPECT_EQ(plan.output, c.fix == Fix::light ? c.old.output : c.changed->output);
    // Compared as one exact string, so a missing line, a doubled line or the wrong order fails,
    // and so does any change to the player's text.
    std::string env = std::string(player_lines);
    if (c.adds_texture_lines) env += texture_lines;
    if (c.adds_light_lines) env += state::memory_mode_env(MemorySaver::Light);
    EXPECT_EQ(plan.env_text, env);
    EXPECT_EQ(handed_over(job), std::pair(std::string(repo), *c.changed));
}

// `high` lies above the target in each choice, `low` sits exactly on the targets, and
// `below_floor` has a render scale under the 0.25 floor with the saver still to be changed.
const GraphicsSettings high = choices(1.0F, OutputResolution::P1440, MemorySaver::Normal, false, false);
const GraphicsSettings low = choices(0.25F, OutputResolution::P1080, MemorySaver::Light, true, true);
const GraphicsSettings below_floor = choices(0.2F, OutputResolution::P720, MemorySaver::Normal, true, true);

INSTANTIATE_TEST_SUITE_P(
    TypicalChoices, ResultTable,
    ::testing::Values(
        TableCase{"high_memory", high, Fix::safe_memory,
                  choices(0.25F, OutputResolution::P1080, MemorySaver::Light, true, true), false,
                  "Render scale 1.00 -> 0.25, Series S, texture fix on, output P1080, memory saver Light; saved for "
                  "the next Play.",
                  true, true},
        TableCase{"high_device", high, Fix::safe_device,
                  choices(0.85F, OutputResolution::P1440, MemorySaver::Normal, true, true), false,
                  "Render scale 1.00 -> 0.85, Series S, texture fix on, output P1440, memory saver Normal; saved for "
                  "the next Play.",
                  true, false},
        TableCase{"high_light", high, Fix::light,
                  choices(1.0F, OutputResolution::P1440, MemorySaver::Light, true, false), false,
                  "Series S, memory saver Light; render scale 1.00 and output P1440 kept; saved for the next Play.",
                  false, true},
        TableCase{"low_memory", low, Fix::safe_memory, std::nullopt, false,
                  "The settings were already safe (render scale 0.25).", false, false},
        TableCase{"low_device_at_the_floor", low, Fix::safe_device, std::nullopt, false,
                  "The settings were already safe (render scale 0.25).", false, false},
        TableCase{"low_light", low, Fix::light, std::nullopt, false,
                  "The settings were already light (Series S, memory saver Light).", false, false},
        TableCase{"below_floor_memory", below_floor, Fix::safe_memory,
                  choices(0.2F, OutputResolution::P720, MemorySaver::Light, true, true), false,
                  "Render scale 0.20 -> 0.20, Series S, texture fix on, output P720, memory saver Light; saved for "
                  "the next Play.",
                  true, true},
        TableCase{"below_floor_device", below_floor, Fix::safe_device, std::nullopt, true,
                  "The lowered settings did not pass the check.", false, false},
        TableCase{"below_floor_light", below_floor, Fix::light,
                  choices(0.2F, OutputResolution::P720, MemorySaver::Light, true, true), false,
                  "Series S, memory saver Light; render scale 0.20 and output P720 kept; saved for the next Play.",
                  false, true}),
    kv_test::RowName{});

// One step down, never under the floor; a scale already under it would be
// raised, which the check refuses.
TEST(DeviceVariant, StepsDownToTheFloorAndRefusesToRaise) {
    struct Case {
        float old;
        std::optional<float> lowered;
    };
    // With a step of 0.15, 0.50 gives 0.35 and 0.40 lands on the floor. 0.30 would give 0.15 and
    // is held at 0.25. 0.10 is also held at 0.25, but that is above where it started, so it fails.
    for (const Case& c : {Case{0.30F, 0.25F}, Case{0.40F, 0.25F}, Case{0.50F, 0.35F}, Case{0.10F, std::nullopt}}) {
        SCOPED_TRACE(c.old);
        Guarded<jobs::Job> job;
        jobs::JobSettings plan = plan_with(choices(c.old, OutputResolution::P1440, MemorySaver::Normal, false, false));
        const FixResult result = run(Fix::safe_device, job, plan);
        if (!c.lowered) {
            EXPECT_EQ(result, std::unexpected(std::string("The lowered settings did not pass the check.")));
            EXPECT_FLOAT_EQ(plan.graphics.render_scale, c.old);
            // Series S would have been switched on by a fix that passed; still off here, it shows
            // that a refusal keeps none of the lowered choices.
            EXPECT_FALSE(plan.graphics.series_s);
            EXPECT_EQ(plan.env_text, player_lines);
            EXPECT_FALSE(handed_over(job));
            continue;
        }
        ASSERT_TRUE(result) << result.error();
        // Compared with a tolerance because the step is float arithmetic, and the result need not
        // have the same last bits as the literal.
        EXPECT_FLOAT_EQ(plan.graphics.render_scale, *c.lowered);
        EXPECT_FLOAT_EQ(plan.render_scale, *c.lowered);
        ASSERT_TRUE(handed_over(job));
        EXPECT_FLOAT_EQ(handed_over(job)->second.render_scale, *c.lowered);
    }
}

// The output limit goes by the size the output stands for, the screen's own
// for `Screen`.
TEST(MemoryVariant, BringsTheOutputDownToAtMost1080Lines) {
    struct Case {
        OutputResolution old;
        std::optional<platform::ScreenSize> screen;
        OutputResolution expected;
    };
    using enum OutputResolution;
    // `Screen` is replaced just when the real screen has more than 1080 lines; at 1080 the choice
    // itself stays, not turned into `P1080`. `Default` stays even on a 2160-line screen, so it
    // does not follow the screen size. A fixed choice is judged by its own height: `P2160` comes
    // down on a small screen, and `P936` is not raised on a large one.
    for (const Case& c : {
             Case{Screen, platform::ScreenSize{2560, 1440}, P1080},
             Case{Screen, platform::ScreenSize{1920, 1080}, Screen},
             Case{Screen, std::nullopt, Screen},  // read as 1920x1080
             Case{Default, platform::ScreenSize{3840, 2160}, Default},
             Case{P2160, platform::ScreenSize{1920, 1080}, P1080},
             Case{P936, platform::ScreenSize{3840, 2160}, P936},
         }) {
        SCOPED_TRACE(::testing::Message()
                     << presets::output_choice_name(c.old) << " on " << (c.screen ? c.screen->height : 0));
        Guarded<jobs::Job> job;
        jobs::JobSettings plan = plan_with(choices(1.0F, c.old, MemorySaver::Normal, false, false));
        const FixResult result = safe_settings(job, repo, plan, SafeVariant::memory, [&] { return c.screen; });
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(plan.graphics.output, c.expected);
        EXPECT_EQ(plan.output, c.expected);
        EXPECT_EQ(handed_over(job)->second.output, c.expected);
    }
}

// Memory-saver lines come only with a change of the saver.
TEST(MemorySaverLines, OnlyWhenTheSaverChanges) {
    struct Case {
        std::string name;
        Fix fix;
        MemorySaver old;
        std::string added;
    };
    for (const Case& c : {
             Case{"safe keeps VeryLight", Fix::safe_memory, MemorySaver::VeryLight, std::string(texture_lines)},
             Case{"light keeps Light", Fix::light, MemorySaver::Light, ""},
             Case{"light keeps VeryLight", Fix::light, MemorySaver::VeryLight, ""},
         }) {
        SCOPED_TRACE(c.name);
        Guarded<jobs::Job> job;
        // Series S starts off, so there is something to change in each row even where the saver
        // stays. Otherwise the light rows would answer "already light" and hand nothing over.
        jobs::JobSettings plan = plan_with(choices(1.0F, OutputResolution::P1080, c.old, false, false));
        ASSERT_TRUE(run(c.fix, job, plan));
        EXPECT_EQ(plan.graphics.memory, c.old);
        EXPECT_TRUE(plan.graphics.series_s);
        EXPECT_EQ(plan.env_text, std::string(player_lines) + c.added);
        ASSERT_TRUE(handed_over(job));
        EXPECT_EQ(handed_over(job)->second.memory, c.old);
    }
}

// The player's own mip setting, even 0, keeps both texture lines out.
TEST(TextureLines, AnOwnMipSettingKeepsThemOut) {
    // The texture choice in the record and the texture lines are separate: `fix_8gb` still goes
    // on, but neither line is added, not even the colour line the player did not write. The saver
    // line is unaffected.
    Guarded<jobs::Job> job;
    const std::string own = "\nQUASTEL_TEXTURE_DROP_MIPS=0";
    jobs::JobSettings plan = plan_with(high, own);
    ASSERT_TRUE(run(Fix::safe_memory, job, plan));
    EXPECT_TRUE(plan.graphics.fix_8gb);
    EXPECT_EQ(plan.env_text, own + state::memory_mode_env(MemorySaver::Light));
}

// A render scale that is no number (one the record type would not take, as
// a value built around it could carry) is never already safe or light; the
// safe settings start it again at the floor.
TEST(NotANumberRenderScale, IsNeverAlreadyLowAndComesBackAtTheFloor) {
    GraphicsSettings odd = low;
    // The bit cast puts the value in place without going through the constructor. All other fields
    // are those of `low`, so the render scale alone decides whether anything is left to do.
    odd.render_scale = std::bit_cast<records::Finite<float>>(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(std::isnan(odd.render_scale.value()));
    // Comparisons with NaN are false, so a check built on them could take this scale for either
    // low or high. Both variants must come out at 0.25, even the device one, which refuses a
    // finite scale under the floor.
    for (const Fix fix : {Fix::safe_memory, Fix::safe_device}) {
        Guarded<jobs::Job> job;
        jobs::JobSettings plan = plan_with(odd);
        const FixResult result = run(fix, job, plan);
        ASSERT_TRUE(result) << result.error();
        EXPECT_TRUE(result->starts_with("Render scale nan -> 0.25,")) << *result;
        EXPECT_EQ(plan.render_scale, 0.25F);
        ASSERT_TRUE(handed_over(job));
        EXPECT_EQ(handed_over(job)->second.render_scale.value(), 0.25F);
    }
    Guarded<jobs::Job> job;
    jobs::JobSettings plan = plan_with(odd);
    const FixResult result = run(Fix::light, job, plan);
    ASSERT_TRUE(result) << result.error();
    // The light fix does not touch the render scale, so it is reported as it stands and the fix
    // still succeeds.
    EXPECT_TRUE(result->starts_with("Series S, memory saver Light; render scale nan")) << *result;
    EXPECT_TRUE(handed_over(job));
}

// A second fix of the same job starts from the plan the first one left and
// replaces what the first handed over.
TEST(SameJob, TheLastFixWinsFromThePlanTheFirstLeft) {
    Guarded<jobs::Job> job;
    jobs::JobSettings plan = plan_with(high);
    ASSERT_TRUE(run(Fix::safe_device, job, plan));
    ASSERT_TRUE(run(Fix::light, job, plan));
    // The first fix gives 0.85, Series S and the texture fix; the second changes just the saver.
    // Had it started from `high`, the scale would be 1.00 and the texture fix off.
    EXPECT_EQ(handed_over(job),
              std::pair(std::string(repo), choices(0.85F, OutputResolution::P1440, MemorySaver::Light, true, true)));
    EXPECT_EQ(plan.env_text,
              std::string(player_lines) + std::string(texture_lines) + state::memory_mode_env(MemorySaver::Light));
}

// With the job record broken the choices cannot be handed over: the plan
// stays as it was rather than running with choices nobody keeps.
TEST(BrokenJobRecord, FailsAndLeavesThePlan) {
    Guarded<jobs::Job> job;
    try {
        // The guard needs a name so that it is still held at the throw and is released by
        // unwinding. A temporary would be gone before the exception, and the record would stay
        // intact.
        auto held = *job.lock();
        throw std::runtime_error("failed while holding the record");
    } catch (const std::runtime_error&) {
    }
    // The job stays broken for both rounds, while the plan is built anew so that one fix cannot
    // hide a change made by the other.
    for (const Fix fix : {Fix::safe_memory, Fix::light}) {
        jobs::JobSettings plan = plan_with(high);
        EXPECT_FALSE(run(fix, job, plan));
        EXPECT_EQ(plan.graphics, high);
        EXPECT_EQ(plan.env_text, player_lines);
    }
}

}  // namespace
}  // namespace kelvoranth::diagnose
