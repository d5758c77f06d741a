/*
 * Reads RON optionals, string lists, string pairs and string maps from a shared Reader, each step
 * moving its position forward. An optional is read in two halves around the caller's own value,
 * while the other containers are read whole. The first error ends the read and goes back to the
 * caller, and items gathered so far are dropped.
 */
#include "ron/containers.h"

#include "ron/entries.h"

namespace kelvoranth::ron {

Result<OptionalForm> open_optional(Reader& reader) {
    const Position start = reader.position();
    if (reader.looking_at("None")) {
        reader.advance(4);
        return OptionalForm::absent;
    }
    if (reader.looking_at("Some")) {
        reader.advance(4);
        if (auto ws = reader.skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
        if (reader.peek() == '(') {
            reader.advance();
            if (auto ws = reader.skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
            // The opening parenthesis is consumed, so the caller reads the inner value next and
            // must then call close_optional; the other forms have no parenthesis to close.
            return OptionalForm::wrapped;
        }
    }
    if (!reader.enables(Extension::implicit_some)) {
        // Reported at the saved start, because the reader may already have moved past "Some" and
        // the space after it.
        return std::unexpected(Reader::error_at(start, RonErrorKind::expected_optional));
    }
    return OptionalForm::bare;
}

Status close_optional(Reader& reader) {
    // Only failure matters here, not whether a comma was found, so both Some(5) and Some(5,)
    // close.
    auto comma = reader.comma_step();
    if (!comma) return std::unexpected(std::move(comma.error()));
    return reader.expect(')', RonErrorKind::expected_optional_end);
}

Result<std::vector<std::string>> read_string_list(Reader& reader) {
    return read_list(reader, [&] { return reader.string(); });
}

Result<std::vector<StringPair>> read_string_pairs(Reader& reader) {
    return read_list(reader, [&]() -> Result<StringPair> {
        // Kept so that a pair with too few strings, () or ("a"), is reported at its opening
        // parenthesis and not where the reader stopped.
        const Position opening = reader.position();
        if (auto open = reader.expect('(', RonErrorKind::expected_pair); !open) {
            return std::unexpected(std::move(open.error()));
        }
        auto pair = reader.nested([&]() -> Result<StringPair> {
            if (auto ws = reader.skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
            if (reader.peek() == ')')
                return std::unexpected(Reader::error_at(opening, RonErrorKind::wrong_pair_length));
            auto first = reader.string();
            if (!first) return std::unexpected(std::move(first.error()));
            auto comma = reader.comma_step();
            if (!comma) return std::unexpected(std::move(comma.error()));
            auto more = reader.next_item(')', *comma);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return std::unexpected(Reader::error_at(opening, RonErrorKind::wrong_pair_length));
            auto second = reader.string();
            if (!second) return std::unexpected(std::move(second.error()));
            // A comma may follow the second string; a third string may not.
            if (auto after = reader.comma_step(); !after) return std::unexpected(std::move(after.error()));
            return StringPair(std::move(*first), std::move(*second));
        });
        if (!pair) return pair;
        // A surplus string is caught here: in ("a", "b", "c") the comma after "b" is already
        // passed, so "c" stands where ")" must be and the error is expected_pair_end, not
        // wrong_pair_length.
        if (auto close = reader.expect(')', RonErrorKind::expected_pair_end); !close) {
            return std::unexpected(std::move(close.error()));
        }
        return pair;
    });
}

Result<std::map<std::string, std::string>> read_string_map(Reader& reader) {
    std::map<std::string, std::string> out;
    Status read = read_map_items(reader, [&](std::string key, bool& comma) -> Status {
        auto value = ron_next_string(reader, comma);
        if (!value) return std::unexpected(std::move(value.error()));
        // A repeated key is no error; the later value wins, so "a" given as "1" and then "2" ends
        // as "2". The map orders by key, so the order in the text is not kept.
        out.insert_or_assign(std::move(key), std::move(*value));
        return {};
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return out;
}

}  // namespace kelvoranth::ron
