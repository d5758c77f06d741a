#pragma once
// Reading a record written as a RON struct: the optional struct name, the
// parentheses, keys in any order matched by a field table, a key given
// twice, unknown keys whose values are skipped, and missing required keys.
//
//   auto given = read_struct(reader, graphics_settings_fields, field_bit(0) | field_bit(1),
//                            [&](std::uint8_t field, bool& comma) -> Status {
//       switch (field) {                     // each entry reader: colon step, value, comma step
//           case 0: return keep(ron_next_bool(reader, comma), out.series_s);
//           ...
//       }
//   });                                      // unknown keys never reach the callback

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "ron/entries.h"
#include "ron/error.h"
#include "ron/fields.h"
#include "ron/reader.h"

namespace kelvoranth::ron {

// Bit i stands for field i of a table.
using FieldSet = std::uint64_t;
[[nodiscard]] constexpr FieldSet field_bit(std::size_t index) noexcept { return FieldSet{1} << index; }

// When a name stands here it must be `name`; then white space and "(",
// consumed. Without "(" the error names `name`.
[[nodiscard]] Status struct_head(Reader& reader, std::string_view name);
// White space, then the ")" closing a struct, consumed.
[[nodiscard]] Status struct_end(Reader& reader);
// Fails on the first field of `required` (in declaration order) not in `given`.
[[nodiscard]] Status check_required(const Reader& reader, const FieldTable& table, FieldSet given, FieldSet required);
[[nodiscard]] RonError duplicate_field(const Position& key, const FieldTable& table, std::uint8_t field);

// The entries of a struct body, up to the ")" that closes it (left for the
// caller). Each key takes a level while it is read. A key of the table seen
// for the first time calls `on_field(field, comma)`, which reads its value
// with an entry reader and returns Status; a key seen again fails before its
// value is looked at; any other name has its value skipped and may repeat.
// Returns the fields given.
template <class F>
Result<FieldSet> read_struct_body(Reader& reader, const FieldTable& table, F&& on_field) {
    FieldSet given = 0;
    bool comma = true;
    for (;;) {
        auto more = reader.next_item(')', comma);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return given;
        const Position key = reader.position();
        auto field = reader.nested([&] { return match_field(reader, table); });
        if (!field) return std::unexpected(std::move(field.error()));
        if (*field >= table.names.size()) {
            if (auto skipped = ron_skip_entry(reader, comma); !skipped)
                return std::unexpected(std::move(skipped.error()));
            continue;
        }
        if ((given & field_bit(*field)) != 0) return std::unexpected(duplicate_field(key, table, *field));
        given |= field_bit(*field);
        if (auto value = on_field(*field, comma); !value) return std::unexpected(std::move(value.error()));
    }
}

// A whole struct named `table.record`: head, body (taking one level),
// required fields, ")". Returns the fields given.
template <class F>
Result<FieldSet> read_struct(Reader& reader, const FieldTable& table, FieldSet required, F&& on_field) {
    if (auto head = struct_head(reader, table.record); !head) return std::unexpected(std::move(head.error()));
    auto given = reader.nested([&] { return read_struct_body(reader, table, on_field); });
    if (!given) return given;
    if (auto complete = check_required(reader, table, *given, required); !complete) {
        return std::unexpected(std::move(complete.error()));
    }
    if (auto end = struct_end(reader); !end) return std::unexpected(std::move(end.error()));
    return given;
}

}  // namespace kelvoranth::ron
