#include <string_view>
#include <type_traits>
#include <utility>

#include "launcher/settings/settings.h"
#include "records/utf8.h"

namespace kelvoranth::settings {
namespace {

using SavedCodec = json::RecordCodec<Saved>;

// The booleans that are left out while false (a missing key reads as false).
constexpr std::string_view left_out_when_false[] = {
    "developer_mode",  "keep_log_history",          "verbose_builds", "diagnostics_builds",
    "agent_runner_on", "agent_runner_auto_approve", "harness_on",     "never_ask_share",
};

constexpr bool is_left_out_when_false(std::string_view key) {
    for (std::string_view k : left_out_when_false)
        if (k == key) return true;
    return false;
}

template <std::size_t I>
void write_member(json::Writer& w, const Saved& saved, const play_stats::RecordMap& stats) {
    constexpr std::string_view key = SavedCodec::keys[I];
    const auto& value = SavedCodec::member<I>(saved);
    using Member = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_same_v<Member, play_stats::PlayStatsStore>) {
        w.key(key);
        PlayStatsFieldCodec::write_snapshot(w, stats);
    } else {
        if constexpr (std::is_same_v<Member, bool> && is_left_out_when_false(key)) {
            if (!value) return;
        }
        if (SavedCodec::omitted<I>(saved)) return;
        w.key(key);
        SavedCodec::field_codec<I>::write(w, value);
    }
}

}  // namespace

std::expected<std::string, std::string> write_settings_text(const Saved& saved) {
    // The statistics are copied under the store's lock and written after it
    // is released, so play threads wait only for the copy.
    auto stats = saved.play_stats.snapshot();
    if (!stats) return std::unexpected(stats.error().message);

    json::WriteOptions options = json::pretty_layout;
    options.non_finite = json::NonFinite::refuse;
    json::Writer w(options);
    w.begin_object();
    // clang-format off
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (write_member<I>(w, saved, *stats), ...);
    }(std::make_index_sequence<SavedCodec::field_count>{});
    // clang-format on
    w.end_object();
    if (w.error()) return std::unexpected(w.error()->message);

    std::string text = w.take();
    // A text that is not UTF-8 would make the whole file unreadable at the
    // next start; a stray byte is replaced instead, so saving goes on.
    if (!records::is_valid_utf8(text)) text = records::repair_utf8(text);
    return text;
}

}  // namespace kelvoranth::settings
