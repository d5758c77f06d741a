/*
 * Reads booleans and unit enum values at the reader's position. Enum readers pass their name table
 * to read_variant, which turns the word into an index, and read_enum casts that index to the enum.
 * Errors from the reader are handed on unchanged.
 */
#include "ron/values.h"

#include <algorithm>

#include "ron/lex_impl.h"

namespace kelvoranth::ron {

Result<bool> read_bool(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    for (const bool value : {true, false}) {
        const std::string_view word = value ? "true" : "false";
        // The character after the word must not continue an identifier, so "trueish" is not read
        // as true. Nothing is consumed on failure.
        if (reader.looking_at(word) && !lex::is_ident_char(reader.peek(word.size()))) {
            reader.advance(word.size());
            return value;
        }
    }
    return std::unexpected(reader.error(RonErrorKind::expected_boolean));
}

Result<std::size_t> read_variant(Reader& reader, std::span<const std::string_view> names, std::string_view enum_name) {
    // Saved before identifier() moves the reader, so an unknown word is reported where it begins.
    const Position start = reader.position();
    auto word = reader.identifier();
    if (!word) return std::unexpected(std::move(word.error()));
    const auto match = std::ranges::find(names, *word);
    if (match != names.end()) return static_cast<std::size_t>(match - names.begin());
    RonError error = Reader::error_at(start, RonErrorKind::no_such_variant);
    error.found = std::string(*word);
    error.record = std::string(enum_name);
    error.variants.assign(names.begin(), names.end());
    return std::unexpected(std::move(error));
}

namespace {

// The cast is unchecked: the name table must list the enumerators in declaration order, counting
// from zero.
template <class Enum>
[[nodiscard]] Result<Enum> read_enum(Reader& reader, std::span<const std::string_view> names,
                                     std::string_view enum_name) {
    auto index = read_variant(reader, names, enum_name);
    if (!index) return std::unexpected(std::move(index.error()));
    return static_cast<Enum>(*index);
}

}  // namespace

Result<MemorySaver> read_memory_saver(Reader& reader) {
    return read_enum<MemorySaver>(reader, memory_saver_names, "MemorySaver");
}

Result<OutputResolution> read_output_resolution(Reader& reader) {
    return read_enum<OutputResolution>(reader, output_resolution_names, "OutputResolution");
}

}  // namespace kelvoranth::ron
