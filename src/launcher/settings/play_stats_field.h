#pragma once
// The `play_stats` value of the settings: read into a new shared store; written
// from a copy taken under the store's lock (see settings_write.cpp).

#include "json/json.h"
#include "launcher/play_stats/play_stats_store.h"

namespace kelvoranth::settings {

struct PlayStatsFieldCodec {
    using type = play_stats::PlayStatsStore;
    using Map = json::MapCodec<json::CodecOf<play_stats::Record>, std::less<>>;
    static std::string wanted() { return Map::wanted(); }
    static json::Status read(json::Cursor& c, play_stats::PlayStatsStore& out) {
        play_stats::RecordMap records;
        if (auto ok = Map::read(c, records); !ok) return ok;
        out = play_stats::PlayStatsStore(std::move(records));
        return {};
    }
    static json::Status read(const json::Value& v, json::TreeForm form, play_stats::PlayStatsStore& out) {
        play_stats::RecordMap records;
        if (auto ok = Map::read(v, form, records); !ok) return ok;
        out = play_stats::PlayStatsStore(std::move(records));
        return {};
    }
    // Writing goes through a snapshot, which can fail; see write_settings_text.
    static void write_snapshot(json::Writer& w, const play_stats::RecordMap& copy) { Map::write(w, copy); }
};

}  // namespace kelvoranth::settings

namespace kelvoranth::json {
template <>
struct DefaultCodec<play_stats::PlayStatsStore> {
    using type = settings::PlayStatsFieldCodec;
};
}  // namespace kelvoranth::json
