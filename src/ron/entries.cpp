/*
 * Reads the part of a struct or map entry that follows its key, with one wrapper per value type.
 * Each wrapper hands a lambda for its value to ron_next_value, which takes the colon, the nested
 * value and the comma step in that order and stops at the first error. The key must already have
 * been read. `comma` is written only when the whole entry succeeds, and the caller passes it to
 * the check before the next entry.
 */
#include "ron/entries.h"

namespace kelvoranth::ron {

// An unwanted value still has to be parsed to find where it ends. The colon and comma steps run as
// for a kept value, so the next key is looked for in the right place.
Status ron_skip_entry(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return skip_value(reader); });
}

Result<bool> ron_next_bool(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_bool(reader); });
}

Result<std::uint64_t> ron_next_u64(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_u64(reader); });
}

// A number beyond 32 bits, such as 4294967296, fails with integer_out_of_range and is not cut
// down.
Result<std::uint32_t> ron_next_u32(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_u32(reader); });
}

Result<double> ron_next_f64(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_f64(reader); });
}

Result<float> ron_next_f32(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_f32(reader); });
}

Result<std::string> ron_next_string(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return reader.string(); });
}

// A string that is present lies two levels deep, one taken by ron_next_value and one by
// read_optional. `None` succeeds with an empty optional, which callers can tell from a failed
// read.
Result<std::optional<std::string>> ron_next_opt_string(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return reader.string(); }); });
}

Result<std::optional<double>> ron_next_opt_f64(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_f64(reader); }); });
}

Result<std::optional<std::uint64_t>> ron_next_opt_u64(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_u64(reader); }); });
}

Result<std::optional<std::uint32_t>> ron_next_opt_u32(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_u32(reader); }); });
}

Result<std::optional<std::int32_t>> ron_next_opt_i32(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_i32(reader); }); });
}

Result<std::optional<bool>> ron_next_opt_bool(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_bool(reader); }); });
}

Result<std::vector<std::string>> ron_next_string_list(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_string_list(reader); });
}

Result<std::optional<std::vector<std::string>>> ron_next_opt_string_list(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_optional(reader, [&] { return read_string_list(reader); }); });
}

// In `[1, 2]` each number lies three levels deep: the entry value, the list body and the element.
// One bad number fails the whole list.
Result<std::vector<std::uint32_t>> ron_next_u32_list(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_list(reader, [&] { return read_u32(reader); }); });
}

Result<std::vector<StringPair>> ron_next_seq(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_string_pairs(reader); });
}

Result<MemorySaver> ron_next_memory_mode(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_memory_saver(reader); });
}

Result<OutputResolution> ron_next_output_resolution(Reader& reader, bool& comma) {
    return ron_next_value(reader, comma, [&] { return read_output_resolution(reader); });
}

}  // namespace kelvoranth::ron
