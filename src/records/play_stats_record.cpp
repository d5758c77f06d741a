/*
 * Adds a session at the back, then trims the front however far the list exceeds the limit.
 */
#include "records/play_stats_record.h"

namespace kelvoranth::play_stats {

void append_session(Record& record, records::SessionRecord session) {
    record.sessions.push_back(std::move(session));
    while (record.sessions.size() > max_kept_sessions) record.sessions.pop_front();
}

}  // namespace kelvoranth::play_stats
