/*
 * Reads verdict types from JSON, turns a verdict into a value tree and shortens log lines; the
 * describe_json tables settle which keys may be absent.
 */
#include "records/verdict.h"

#include "records/remote_text.h"

namespace kelvoranth::harness {
namespace {

template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    // Value-initialized, so keys the input may omit keep their defaults; on failure the partly
    // filled value is dropped.
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

}  // namespace

json::ReadResult<MarkerHit> MarkerHit::deserialize(json::Cursor& cursor) { return read_one<MarkerHit>(cursor); }

std::string cut_long_line(std::string_view line) {
    // Exactly 300 characters stay whole; 301 become 300 plus the ellipsis, so cutting a cut line
    // again changes nothing.
    if (records::remote_text::character_count(line) <= max_line_characters) return std::string(line);
    return std::string(records::remote_text::first_characters(line, max_line_characters)) + "\u2026";
}

json::ReadResult<std::optional<Frames>> Frames::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<Frames>>(cursor);
}

json::ReadResult<Verdict> Verdict::deserialize(std::string_view text) { return json::read_text<Verdict>(text); }

json::Value Verdict::to_value() const { return json::to_value(*this); }

json::ReadResult<VerdictResult> visit_verdict_result(json::Cursor& cursor) { return read_one<VerdictResult>(cursor); }

json::ReadResult<std::optional<StopCause>> visit_stopped_by(json::Cursor& cursor) {
    return read_one<std::optional<StopCause>>(cursor);
}

}  // namespace kelvoranth::harness
