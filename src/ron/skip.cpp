// Skipping a value of any kind. It checks what it skips as strictly as the
// typed readers, so a malformed value under an unknown key still fails the
// text; every nested body takes from the nesting budget, which bounds the
// recursion.
#include "ron/containers.h"
#include "ron/lex_impl.h"
#include "ron/numbers_impl.h"
#include "ron/values.h"

namespace kelvoranth::ron {

namespace {

[[nodiscard]] bool is_decimal_run_char(int c) noexcept { return lex::is_digit(c) || c == '_'; }

Status skip_number(Reader& reader) {
    const std::string_view rest = reader.rest();
    if (const std::size_t word = numbers::float_word_length(rest); word > 0) {
        reader.advance(word);
        return {};
    }
    const std::size_t sign = rest.front() == '+' || rest.front() == '-' ? 1 : 0;
    const std::string_view body = rest.substr(sign);
    const bool prefixed = body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'o' || body[1] == 'b');
    const std::size_t integer_run = numbers::run_length(body, lex::is_integer_run_char);
    const std::size_t float_run = numbers::run_length(body, lex::is_float_run_char);
    const bool decimal_integer =
        numbers::run_length(body, is_decimal_run_char) == integer_run && integer_run >= float_run;
    if (prefixed || decimal_integer) {
        // A skipped integer has no type, hence no range to exceed.
        reader.advance(sign);
        auto number = numbers::scan_unsigned(reader);
        if (!number) return std::unexpected(std::move(number.error()));
        return {};
    }
    const std::string_view run = rest.substr(0, sign + float_run);
    if (run.find('_') != std::string_view::npos) return std::unexpected(reader.error(RonErrorKind::float_underscore));
    if (!numbers::is_decimal_float(run)) return std::unexpected(reader.error(RonErrorKind::expected_float));
    reader.advance(run.size());
    return {};
}

Status skip_map(Reader& reader) {
    if (auto open = reader.expect('{', RonErrorKind::expected_map); !open) return open;
    Status body = reader.nested([&]() -> Status {
        bool comma = true;
        for (;;) {
            auto more = reader.next_item('}', comma);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            if (auto key = reader.nested([&] { return skip_value(reader); }); !key) return key;
            if (auto colon = reader.colon_step(); !colon) return colon;
            if (auto value = reader.nested([&] { return skip_value(reader); }); !value) return value;
            auto after = reader.comma_step();
            if (!after) return std::unexpected(std::move(after.error()));
            comma = *after;
        }
    });
    if (!body) return body;
    reader.advance();  // "}"
    return {};
}

// The body after "(": the fields of a struct ("name: value") or the
// elements of a tuple, never both; "()" is the unit value.
Status skip_parenthesised(Reader& reader) {
    reader.advance();  // "("
    enum class Shape : std::uint8_t { open, tuple, fields };
    Status body = reader.nested([&]() -> Status {
        Shape shape = Shape::open;
        bool comma = true;
        for (;;) {
            auto more = reader.next_item(')', comma);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return {};
            if (lex::is_ident_start(reader.peek()) && !reader.raw_string_ahead()) {
                const Position start = reader.position();
                if (auto name = reader.identifier(); !name) return std::unexpected(std::move(name.error()));
                if (auto ws = reader.skip_ws(); !ws) return ws;
                if (reader.peek() == ':') {
                    if (shape == Shape::tuple) return std::unexpected(reader.error(RonErrorKind::expected_comma));
                    // The name was a key, and a key takes a level while it is read.
                    if (reader.budget() == 0)
                        return std::unexpected(Reader::error_at(start, RonErrorKind::nesting_limit));
                    shape = Shape::fields;
                    if (auto colon = reader.colon_step(); !colon) return colon;
                    if (auto value = reader.nested([&] { return skip_value(reader); }); !value) return value;
                } else {
                    if (shape == Shape::fields) return std::unexpected(reader.error(RonErrorKind::expected_colon));
                    shape = Shape::tuple;
                    if (reader.peek() == '(') {
                        if (auto inner = skip_parenthesised(reader); !inner) return inner;
                    }
                }
            } else {
                if (shape == Shape::fields) return std::unexpected(reader.error(RonErrorKind::expected_name));
                shape = Shape::tuple;
                if (auto element = skip_value(reader); !element) return element;
            }
            auto after = reader.comma_step();
            if (!after) return std::unexpected(std::move(after.error()));
            comma = *after;
        }
    });
    if (!body) return body;
    reader.advance();  // ")"
    return {};
}

}  // namespace

Status skip_value(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    const int c = reader.peek();
    if (c == '"' || reader.raw_string_ahead()) return reader.skip_string();
    if (c == '\'') return reader.skip_char();
    if (c == '[') return read_list_items(reader, [&] { return skip_value(reader); });
    if (c == '{') return skip_map(reader);
    if (c == '(') return skip_parenthesised(reader);
    if (lex::is_digit(c) || c == '+' || c == '-' || c == '.') return skip_number(reader);
    if (lex::is_ident_start(c)) {
        // A unit value or word (true, None, inf, a variant), or the name of
        // a struct or enum value whose body follows.
        if (auto name = reader.identifier(); !name) return std::unexpected(std::move(name.error()));
        if (auto ws = reader.skip_ws(); !ws) return ws;
        if (reader.peek() == '(') return skip_parenthesised(reader);
        return {};
    }
    return std::unexpected(reader.error(RonErrorKind::expected_value));
}

}  // namespace kelvoranth::ron
