#pragma once
// records/play_stats_record.h: `play_stats::Record`, one project's play
// statistics (play time, frame-rate means, the kept sessions), with its JSON
// form. Any thread; a plain value. The shared store that holds these records
// is launcher/play_stats/play_stats_store.h.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "json/json.h"
#include "records/finite.h"
#include "records/session.h"

namespace kelvoranth::play_stats {

// Kept sessions per project: a new one goes to the back, the oldest leave the front.
inline constexpr std::size_t max_kept_sessions = 20;

struct Record {
    std::uint64_t total_ms = 0;
    std::uint64_t session_ms = 0;
    std::uint64_t samples = 0;
    records::Finite<double> mean_fps;
    std::optional<double> latest_fps;
    std::optional<records::FpsAverage> all_sessions;
    records::FpsAverage without_exact_60;
    std::deque<records::SessionRecord> sessions;  // oldest first

    // Never written: the running session's (seconds, frame rate) readings and
    // the start of the run going on.
    std::vector<std::pair<double, double>> readings;
    std::optional<std::chrono::steady_clock::time_point> started;

    friend bool operator==(const Record&, const Record&) = default;
};

// Appends a finished session and drops the oldest beyond max_kept_sessions.
void append_session(Record& record, records::SessionRecord session);

// A list kept as a deque: a JSON array either way.
template <class C>
struct DequeCodec {
    using type = std::deque<typename C::type>;
    using List = json::ListCodec<C>;
    static std::string wanted() { return List::wanted(); }
    static json::Status read(json::Cursor& c, type& out) {
        typename List::type list;
        if (auto ok = List::read(c, list); !ok) return ok;
        out.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        return {};
    }
    static json::Status read(const json::Value& v, json::TreeForm form, type& out) {
        typename List::type list;
        if (auto ok = List::read(v, form, list); !ok) return ok;
        out.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        return {};
    }
    static void write(json::Writer& w, const type& list) {
        w.begin_array();
        for (const auto& element : list) C::write(w, element);
        w.end_array();
    }
    static json::Value to_value(const type& list, json::ValueSink& sink) {
        json::Array array;
        for (const auto& element : list) array.push_back(C::to_value(element, sink));
        return json::Value(std::move(array));
    }
};

}  // namespace kelvoranth::play_stats

namespace kelvoranth::json {
template <class T>
struct DefaultCodec<std::deque<T>> {
    using type = play_stats::DequeCodec<CodecOf<T>>;
};
}  // namespace kelvoranth::json

namespace kelvoranth::play_stats {

constexpr auto describe_json(json::Type<Record>) {
    return json::record<Record>(
        "Record", json::required("total_ms", &Record::total_ms), json::required("session_ms", &Record::session_ms),
        json::required("samples", &Record::samples), json::required("mean_fps", &Record::mean_fps),
        json::optional("latest_fps", &Record::latest_fps), json::defaulted("all_sessions", &Record::all_sessions),
        json::defaulted("without_exact_60", &Record::without_exact_60),
        json::defaulted("sessions", &Record::sessions).omitted_when_empty());
}

}  // namespace kelvoranth::play_stats
