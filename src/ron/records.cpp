/*
 * Holds the parts of struct reading that don't depend on the callback type: opening, closing and
 * field errors. The templates in the header call them around the loop over entries, passing
 * presence as bits indexed like the table's names.
 */
#include "ron/records.h"

#include "ron/lex_impl.h"

namespace kelvoranth::ron {

// Expects white space to be skipped already. For a record named "A", both "A (" and "(" pass;
// another name fails at its own start, before the parenthesis is looked at.
Status struct_head(Reader& reader, std::string_view name) {
    if (lex::is_ident_start(reader.peek())) {
        const Position start = reader.position();
        auto found = reader.identifier();
        if (!found) return std::unexpected(std::move(found.error()));
        if (*found != name) {
            RonError error = Reader::error_at(start, RonErrorKind::wrong_struct_name);
            error.found = std::string(*found);
            error.record = std::string(name);
            return std::unexpected(std::move(error));
        }
        if (auto ws = reader.skip_ws(); !ws) return ws;
    }
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    if (reader.peek() != '(') {
        RonError error = reader.error(RonErrorKind::expected_named_struct);
        error.record = std::string(name);
        return std::unexpected(std::move(error));
    }
    reader.advance();
    return {};
}

Status struct_end(Reader& reader) {
    if (auto ws = reader.skip_ws(); !ws) return ws;
    return reader.expect(')', RonErrorKind::expected_struct_end);
}

// With required 0b011 and given 0b101, field 1 is reported. read_struct calls this before
// consuming ")", so the error points there.
Status check_required(const Reader& reader, const FieldTable& table, FieldSet given, FieldSet required) {
    for (std::size_t field = 0; field < table.names.size(); ++field) {
        if ((required & field_bit(field)) != 0 && (given & field_bit(field)) == 0) {
            RonError error = reader.error(RonErrorKind::missing_field);
            error.field = std::string(table.names[field]);
            error.record = std::string(table.record);
            return std::unexpected(std::move(error));
        }
    }
    return {};
}

// The key position was taken before the name was read, so the error marks the repeated key.
RonError duplicate_field(const Position& key, const FieldTable& table, std::uint8_t field) {
    RonError error = Reader::error_at(key, RonErrorKind::duplicate_field);
    error.field = std::string(table.names[field]);
    error.record = std::string(table.record);
    return error;
}

}  // namespace kelvoranth::ron
