/*
 * Turns the JSON text of a benchmark aggregate into plain records, and buckets and thresholds back
 * into value trees. The entry points hand over to the generic JSON reader, which follows the field
 * descriptions in the header, so a change of wire format belongs there. The exception is the pair
 * of frame rate bounds, whose codec is written out by hand here, once for text and once for trees.
 */
#include "records/bench_aggregate.h"

namespace kelvoranth::bench {
namespace {

// The value starts out with its member defaults, or empty for an optional, and is handed out only
// if the whole read succeeds; otherwise the reader's error is passed on unchanged.
template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

}  // namespace

json::ReadResult<BucketCfg> BucketCfg::deserialize(json::Cursor& cursor) { return read_one<BucketCfg>(cursor); }
json::ReadResult<std::optional<BucketFps>> BucketFps::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<BucketFps>>(cursor);
}
json::ReadResult<std::optional<BucketMem>> BucketMem::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<BucketMem>>(cursor);
}
json::ReadResult<std::optional<BucketTel>> BucketTel::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<BucketTel>>(cursor);
}
json::ReadResult<Bucket> Bucket::deserialize(json::Cursor& cursor) { return read_one<Bucket>(cursor); }
json::ReadResult<Builds> ProjectData::read_builds(json::Cursor& cursor) { return read_one<Builds>(cursor); }
json::ReadResult<Threshold> Threshold::deserialize(json::Cursor& cursor) { return read_one<Threshold>(cursor); }
json::ReadResult<Projects> Aggregate::read_projects(json::Cursor& cursor) { return read_one<Projects>(cursor); }

json::ReadResult<Aggregate> Aggregate::from_bytes(std::string_view bytes) { return json::read_bytes<Aggregate>(bytes); }

json::Value Bucket::to_value() const { return json::to_value(*this); }
json::Value Threshold::to_value() const { return json::to_value(*this); }

// Fills a local pair and assigns it at the end, so a failed read leaves the caller's value as it
// was.
json::Status IqrCodec::read(json::Cursor& c, type& out) {
    if (c.peek() != '[') return std::unexpected(c.unexpected(wanted()));
    if (auto ok = c.begin_array(); !ok) return ok;
    type pair{};
    bool first = true;
    for (std::size_t index = 0; index < pair.size(); ++index) {
        auto more = c.next_element(first);
        if (!more) return std::unexpected(more.error());
        // A short array is reported with the number of elements found: `[60]` fails at index 1, so
        // the length given is 1.
        if (!*more) return std::unexpected(c.error_at_last_read(json::msg::invalid_length(index, wanted())));
        c.skip_whitespace();
        if (auto ok = json::F64::read(c, pair[index]); !ok) return ok;
    }
    if (auto ok = c.end_fixed_array(); !ok) return ok;
    c.leave();
    out = pair;
    return {};
}

// Keeps the same rule of exactly two numbers, but a tree knows its size, so surplus elements are
// checked after both numbers have been read. For `[50, 70, 90]` the error gives length 3, while a
// bad first element is reported before the length.
json::Status IqrCodec::read(const json::Value& v, json::TreeForm form, type& out) {
    const json::Array* array = v.if_array();
    if (array == nullptr) return std::unexpected(json::tree_unexpected(v, form, wanted()));
    type pair{};
    for (std::size_t index = 0; index < pair.size(); ++index) {
        if (index >= array->size())
            return std::unexpected(json::tree_error(json::msg::invalid_length(index, wanted())));
        if (auto ok = json::F64::read((*array)[index], form, pair[index]); !ok) return ok;
    }
    if (array->size() > pair.size()) {
        // The wording for a surplus depends on which kind of tree is being read.
        const std::string too_many =
            form == json::TreeForm::value ? std::string(json::msg::fewer_elements) : json::msg::elements_in_sequence(2);
        return std::unexpected(json::tree_error(json::msg::invalid_length(array->size(), too_many)));
    }
    out = pair;
    return {};
}

void IqrCodec::write(json::Writer& w, const type& pair) {
    w.begin_array();
    w.f64(pair[0]);
    w.f64(pair[1]);
    w.end_array();
}

json::Value IqrCodec::to_value(const type& pair, json::ValueSink& sink) {
    json::Array array;
    array.push_back(json::F64::to_value(pair[0], sink));
    array.push_back(json::F64::to_value(pair[1], sink));
    return json::Value(std::move(array));
}

}  // namespace kelvoranth::bench
