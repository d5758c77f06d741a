#pragma once
// Entry readers, called right after the key of a struct entry or map entry:
// the colon step, the value under the nesting rule, then the comma step,
// whose outcome goes into `comma` for the comma rule of the construct.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ron/containers.h"
#include "ron/error.h"
#include "ron/reader.h"
#include "ron/values.h"

namespace kelvoranth::ron {

// Any entry value: `read` reads it at the position and returns Result<T>.
template <class F>
auto ron_next_value(Reader& reader, bool& comma, F&& read) -> std::invoke_result_t<F&> {
    if (auto colon = reader.colon_step(); !colon) return std::unexpected(std::move(colon.error()));
    auto value = reader.nested(read);
    if (!value) return value;
    auto after = reader.comma_step();
    if (!after) return std::unexpected(std::move(after.error()));
    comma = *after;
    return value;
}

// The value of a key that is not read: any well-formed value, thrown away.
[[nodiscard]] Status ron_skip_entry(Reader& reader, bool& comma);

[[nodiscard]] Result<bool> ron_next_bool(Reader& reader, bool& comma);
[[nodiscard]] Result<std::uint64_t> ron_next_u64(Reader& reader, bool& comma);
[[nodiscard]] Result<std::uint32_t> ron_next_u32(Reader& reader, bool& comma);
[[nodiscard]] Result<double> ron_next_f64(Reader& reader, bool& comma);
[[nodiscard]] Result<float> ron_next_f32(Reader& reader, bool& comma);
[[nodiscard]] Result<std::string> ron_next_string(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<std::string>> ron_next_opt_string(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<double>> ron_next_opt_f64(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<std::uint64_t>> ron_next_opt_u64(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<std::uint32_t>> ron_next_opt_u32(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<std::int32_t>> ron_next_opt_i32(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<bool>> ron_next_opt_bool(Reader& reader, bool& comma);
[[nodiscard]] Result<std::vector<std::string>> ron_next_string_list(Reader& reader, bool& comma);
[[nodiscard]] Result<std::optional<std::vector<std::string>>> ron_next_opt_string_list(Reader& reader, bool& comma);
[[nodiscard]] Result<std::vector<std::uint32_t>> ron_next_u32_list(Reader& reader, bool& comma);
[[nodiscard]] Result<std::vector<StringPair>> ron_next_seq(Reader& reader, bool& comma);
[[nodiscard]] Result<MemorySaver> ron_next_memory_mode(Reader& reader, bool& comma);
[[nodiscard]] Result<OutputResolution> ron_next_output_resolution(Reader& reader, bool& comma);

}  // namespace kelvoranth::ron
