#pragma once
// Optional values, lists and maps around any inner reader. An inner reader
// is a callable taking no arguments that reads one value at the position
// and returns Result<T> (or Status where nothing is kept).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ron/error.h"
#include "ron/reader.h"

namespace kelvoranth::ron {

template <class F>
using ValueOf = typename std::invoke_result_t<F&>::value_type;

enum class OptionalForm : std::uint8_t {
    absent,   // "None", consumed
    wrapped,  // "Some", white space, "(" and the white space after it, consumed
    bare,     // the text enables implicit_some: the value stands where the position is
};
// "None" and "Some" are recognised by their first four characters. Without
// "(" after "Some" the value counts as bare, which fails unless enabled.
[[nodiscard]] Result<OptionalForm> open_optional(Reader& reader);
// After the inner value of a wrapped optional: the comma step, then ")".
[[nodiscard]] Status close_optional(Reader& reader);

// "None", "Some(" value ")" (a comma before ")" allowed), or the bare value
// when the text enables implicit_some. The inner value takes one level.
template <class F>
auto read_optional(Reader& reader, F&& inner) -> Result<std::optional<ValueOf<F>>> {
    auto form = open_optional(reader);
    if (!form) return std::unexpected(std::move(form.error()));
    if (*form == OptionalForm::absent) return std::optional<ValueOf<F>>{};
    auto value = reader.nested(inner);
    if (!value) return std::unexpected(std::move(value.error()));
    if (*form == OptionalForm::wrapped) {
        if (auto closed = close_optional(reader); !closed) return std::unexpected(std::move(closed.error()));
    }
    return std::optional<ValueOf<F>>(std::move(*value));
}

// "[" elements separated by commas, a comma after the last allowed, "]".
// The body and each element take one level; `on_element` returns Status.
template <class F>
Status read_list_items(Reader& reader, F&& on_element) {
    if (auto open = reader.expect('[', RonErrorKind::expected_list); !open) return open;
    Status body = reader.nested([&]() -> Status {
        bool comma = true;
        for (;;) {
            auto more = reader.next_item(']', comma);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            if (auto element = reader.nested(on_element); !element) return element;
            auto after = reader.comma_step();
            if (!after) return std::unexpected(std::move(after.error()));
            comma = *after;
        }
    });
    if (!body) return body;
    reader.advance();  // "]"
    return {};
}

// The same, keeping each element `element` returns, in text order.
template <class F>
auto read_list(Reader& reader, F&& element) -> Result<std::vector<ValueOf<F>>> {
    std::vector<ValueOf<F>> out;
    Status read = read_list_items(reader, [&]() -> Status {
        auto value = element();
        if (!value) return std::unexpected(std::move(value.error()));
        out.push_back(std::move(*value));
        return {};
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return out;
}

// "{" entries "}" as for lists, each entry a string key (taking one level),
// then `on_entry(std::string key, bool& comma)`, which reads the colon step,
// the value and the comma step, as the entry readers do.
template <class F>
Status read_map_items(Reader& reader, F&& on_entry) {
    if (auto open = reader.expect('{', RonErrorKind::expected_map); !open) return open;
    Status body = reader.nested([&]() -> Status {
        bool comma = true;
        for (;;) {
            auto more = reader.next_item('}', comma);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            auto key = reader.nested([&] { return reader.string(); });
            if (!key) return std::unexpected(std::move(key.error()));
            if (auto entry = on_entry(std::move(*key), comma); !entry) return entry;
        }
    });
    if (!body) return body;
    reader.advance();  // "}"
    return {};
}

[[nodiscard]] Result<std::vector<std::string>> read_string_list(Reader& reader);

using StringPair = std::pair<std::string, std::string>;
// A list of "(" string "," string ")" pairs (a comma before ")" allowed).
[[nodiscard]] Result<std::vector<StringPair>> read_string_pairs(Reader& reader);

// A map of strings; a key given again replaces the earlier value.
[[nodiscard]] Result<std::map<std::string, std::string>> read_string_map(Reader& reader);

}  // namespace kelvoranth::ron
