// Any text, read three ways: skipped as one value, read as a record through
// every typed reader, and read as a map of strings whose values are record
// texts of their own. No read may crash or read outside the text; a failure
// names a place inside the text; a success gives back every nesting level;
// and a text the typed readers accept (without bare optional values) is
// well-formed RON, so skipping it must succeed as well.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ron/ron.h"

namespace {

using namespace kelvoranth::ron;
using namespace std::string_view_literals;

// The order matters: a name's position is the field number that read_field switches on, and
// field_bit(0) there means "b". The 24 names run from 0 to 23, so a new name needs a case at the
// same position.
constexpr std::array fuzz_names{"b"sv, "u"sv, "v"sv, "w"sv, "i"sv, "f"sv, "g"sv, "o"sv, "s"sv, "t"sv, "l"sv, "p"sv,
                                "m"sv, "r"sv, "n"sv, "q"sv, "x"sv, "y"sv, "z"sv, "k"sv, "c"sv, "e"sv, "a"sv, "d"sv};
constinit const FieldTable fuzz_fields{"Fuzz", fuzz_names};
constexpr std::array variant_names{"ok"sv, "crash"sv, "stopped"sv};

void require(bool condition) {
    if (!condition) std::abort();
}

// Declared ahead because read_field and read_record call each other.
Status read_record(Reader& reader, FieldSet required);

// Throws the value away but keeps the error, so readers of many result types can all return one
// Status.
template <class T>
Status drop(const Result<T>& value) {
    if (!value) return std::unexpected(value.error());
    return {};
}

// `comma` is the separator state that read_struct hands in for the current record; each reader
// must get that same variable, not a copy of it.
Status read_field(Reader& reader, std::uint8_t field, bool& comma) {
    switch (field) {
        case 0: return drop(ron_next_bool(reader, comma));
        case 1: return drop(ron_next_u64(reader, comma));
        case 2: return drop(ron_next_u32(reader, comma));
        case 3: return drop(ron_next_value(reader, comma, [&] { return read_u16(reader); }));
        case 4: return drop(ron_next_opt_i32(reader, comma));
        case 5: return drop(ron_next_f64(reader, comma));
        case 6: return drop(ron_next_f32(reader, comma));
        case 7: return drop(ron_next_opt_f64(reader, comma));
        case 8: return drop(ron_next_string(reader, comma));
        case 9: return drop(ron_next_opt_string(reader, comma));
        case 10: return drop(ron_next_string_list(reader, comma));
        case 11: return drop(ron_next_seq(reader, comma));
        case 12: return drop(ron_next_memory_mode(reader, comma));
        case 13: return drop(ron_next_output_resolution(reader, comma));
        case 14: return drop(ron_next_opt_bool(reader, comma));
        case 15: return drop(ron_next_opt_u32(reader, comma));
        case 16: return drop(ron_next_opt_u64(reader, comma));
        case 17: return drop(ron_next_u32_list(reader, comma));
        case 18: return drop(ron_next_opt_string_list(reader, comma));
        case 19:
            return ron_next_value(reader, comma, [&] {
                // The entries of the map have their own comma state, apart from that of the
                // enclosing record. The key is accepted and ignored.
                return read_map_items(reader, [&](std::string, bool& entry_comma) {
                    return drop(ron_next_value(reader, entry_comma, [&] { return read_u16(reader); }));
                });
            });
        // Unlike the outermost record, a record nested here must contain "b": "(c: ())" is
        // refused, "(c: (b: true))" is not. No drop is needed, as read_record already returns a
        // Status.
        case 20: return ron_next_value(reader, comma, [&] { return read_record(reader, field_bit(0)); });
        case 21:
            return drop(ron_next_value(reader, comma, [&] {
                // read_optional gets a callback that yields a value, so `true` stands for a record
                // that was read and discarded.
                return read_optional(reader, [&]() -> Result<bool> {
                    if (auto inner = read_record(reader, 0); !inner) return std::unexpected(inner.error());
                    return true;
                });
            }));
        case 22:
            return ron_next_value(reader, comma,
                                  [&] { return read_list_items(reader, [&] { return read_record(reader, 0); }); });
        // Takes the last field, number 23.
        default:
            return drop(ron_next_value(reader, comma, [&] { return read_variant(reader, variant_names, "Exit"); }));
    }
}

// Every level uses the same field table, so records can nest in themselves through fields 20 to
// 22. Nothing here counts the depth; that is left to the reader's nesting budget.
Status read_record(Reader& reader, FieldSet required) {
    return drop(read_struct(reader, fuzz_fields, required,
                            [&](std::uint8_t field, bool& comma) { return read_field(reader, field, comma); }));
}

void check_place(const Status& result, std::string_view text) {
    if (result) return;
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    require(result.error().line >= 1 && result.error().line <= lines);
    require(result.error().column >= 1 && result.error().column <= text.size() + 1);
}

// Reads `text` with `read`, checking the budget after a success.
template <class Read>
Status read_checked(std::string_view text, bool& implicit, Read read) {
    Status result = read_text(text, [&](Reader& reader) -> Status {
        // Noted before reading, so the caller learns of the extension even when the read then
        // fails.
        implicit = reader.enables(Extension::implicit_some);
        Status read_once = read(reader);
        // Compared only after a success, since a failed read may return from the middle of nested
        // values.
        if (read_once) require(reader.budget() == Reader::nesting_budget);
        return read_once;
    });
    // Applied to what read_text returns, so errors raised outside the callback are checked too.
    check_place(result, text);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool implicit = false;
    const Status skipped = read_checked(text, implicit, [](Reader& reader) { return skip_value(reader); });
    const Status typed = read_checked(text, implicit, [](Reader& reader) { return read_record(reader, 0); });
    // The reverse does not hold: "(b: 5)" can be skipped as well-formed, yet the typed read
    // refuses it because "b" wants a bool.
    if (typed && !implicit) require(skipped.has_value());

    auto map = read_text(text, [](Reader& reader) { return read_string_map(reader); });
    if (map) {
        // Each value is read as a text of its own, so error places are counted within it and not
        // within the outer text. The result is dropped, but read_checked has already made its
        // checks on place and budget.
        for (const auto& [key, record_text] : *map) {
            bool inner_implicit = false;
            (void)read_checked(record_text, inner_implicit, [](Reader& reader) { return read_record(reader, 0); });
        }
    }
    return 0;
}
