#include "diagnose/graphics_fixes.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "launcher/state/launch_texts.h"

namespace kelvoranth::diagnose {
namespace {

using records::GraphicsSettings;
using records::MemorySaver;
using records::OutputResolution;

constexpr float render_scale_floor = 0.25F;
constexpr float render_scale_step = 0.15F;
constexpr std::uint32_t output_height_limit = 1080;

// Low-resolution textures with a grey stand-in colour; a player's own
// setting of the mip drop, whatever its value, is left alone.
constexpr std::string_view low_texture_name = "QUASTEL_TEXTURE_DROP_MIPS";
constexpr std::string_view low_texture_lines = "\nQUASTEL_TEXTURE_DROP_MIPS=2\nQUASTEL_NULL_COLOR=grey";

std::string_view memory_saver_name(MemorySaver mode) noexcept {
    switch (mode) {
        case MemorySaver::Normal: return "Normal";
        case MemorySaver::Light: return "Light";
        case MemorySaver::VeryLight: return "VeryLight";
    }
    return "Normal";
}

// The height of a "WIDTHxHEIGHT" text: the decimal digits after the first
// "x", a "+" allowed before them; none when anything else follows or the
// number does not fit 32 bits.
std::optional<std::uint32_t> height_of(std::string_view size) {
    const std::size_t x = size.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    std::string_view digits = size.substr(x + 1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint32_t height = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, height);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return height;
}

// `Screen` is measured on the current display, so a large screen comes down
// to 1080 lines too.
OutputResolution at_most_1080_lines(OutputResolution output, const presets::ScreenQuery& screen) {
    const std::optional<std::string> size = presets::size_text(output, screen);
    if (!size) return output;
    const std::optional<std::uint32_t> height = height_of(*size);
    return height && *height > output_height_limit ? OutputResolution::P1080 : output;
}

MemorySaver at_least_light(MemorySaver mode) noexcept {
    return mode == MemorySaver::Normal ? MemorySaver::Light : mode;
}

// A render scale that is no number cannot be lowered from: it starts again
// at the floor.
float lowered_render_scale(float old, SafeVariant variant) noexcept {
    if (std::isnan(old)) return render_scale_floor;
    if (variant == SafeVariant::memory) return std::min(old, render_scale_floor);
    return std::max(old - render_scale_step, render_scale_floor);
}

// The view moves the choices from the job record into the project's saved
// graphics; a later fix of the same job replaces them.
std::expected<void, std::string> hand_over(Guarded<jobs::Job>& job, std::string_view repo,
                                           const GraphicsSettings& choices) {
    auto held = job.lock();
    if (!held) return std::unexpected(std::move(held.error().message));
    (*held)->graphics_result = std::pair{std::string(repo), choices};
    return {};
}

}  // namespace

FixResult safe_settings(Guarded<jobs::Job>& job, std::string_view repo, jobs::JobSettings& plan, SafeVariant variant,
                        const presets::ScreenQuery& screen) {
    const GraphicsSettings old = plan.graphics;
    const float old_scale = old.render_scale.value();
    GraphicsSettings safe = old;
    safe.render_scale = lowered_render_scale(old_scale, variant);
    if (variant == SafeVariant::memory) {
        safe.output = at_most_1080_lines(old.output, screen);
        safe.memory = at_least_light(old.memory);
    }
    safe.series_s = true;
    safe.fix_8gb = true;

    // The comparison takes the render scale as a number: one that is no
    // number is never already safe.
    if (old.series_s && old.fix_8gb && safe == old)
        return fmt::format("The settings were already safe (render scale {:.2f}).", old_scale);
    // A render scale below the floor would be raised by the step down.
    const float safe_scale = safe.render_scale.value();
    if (safe_scale > old_scale) return std::unexpected(std::string("The lowered settings did not pass the check."));

    std::string env_text = plan.env_text;
    if (env_text.find(low_texture_name) == std::string::npos) env_text += low_texture_lines;
    if (safe.memory != old.memory) env_text += state::memory_mode_env(safe.memory);
    // Handed over before the plan changes, so a broken job record leaves the
    // plan as it was.
    if (auto handed = hand_over(job, repo, safe); !handed) return std::unexpected(std::move(handed.error()));
    plan.graphics = safe;
    plan.series_s = true;
    plan.render_scale = safe_scale;
    plan.output = safe.output;
    plan.env_text = std::move(env_text);
    return fmt::format(
        "Render scale {:.2f} -> {:.2f}, Series S, texture fix on, output {}, memory saver {}; saved for the next "
        "Play.",
        old_scale, safe_scale, presets::output_choice_name(safe.output), memory_saver_name(safe.memory));
}

FixResult light_settings(Guarded<jobs::Job>& job, std::string_view repo, jobs::JobSettings& plan) {
    const GraphicsSettings old = plan.graphics;
    GraphicsSettings light = old;
    light.series_s = true;
    light.memory = at_least_light(old.memory);
    if (light == old)
        return fmt::format("The settings were already light (Series S, memory saver {}).",
                           memory_saver_name(light.memory));

    std::string env_text = plan.env_text;
    if (old.memory == MemorySaver::Normal) env_text += state::memory_mode_env(MemorySaver::Light);
    if (auto handed = hand_over(job, repo, light); !handed) return std::unexpected(std::move(handed.error()));
    plan.graphics = light;
    plan.series_s = true;
    plan.env_text = std::move(env_text);
    return fmt::format("Series S, memory saver {}; render scale {:.2f} and output {} kept; saved for the next Play.",
                       memory_saver_name(light.memory), light.render_scale.value(),
                       presets::output_choice_name(light.output));
}

}  // namespace kelvoranth::diagnose
