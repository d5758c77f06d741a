#pragma once
// support/row_name.h: readable names for the rows of parameterised tests, so
// a failing row reads as `Documents/JsonRecordSyntax.Reads/only_whitespace`
// instead of an index beside a byte dump of the row.
//
// A row names itself through its first member of these: `name`, `input`,
// `message`, `text`, `link`, `path`, `file`; a row that is itself text names itself by
// that text. The index always ends the name, so two rows with equal texts
// stay apart; rows with none of these are named by their index alone, or
// by a member `row_name_by` is pointed at.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv_test {

namespace row_name_detail {

// Letters and digits kept, every other run of bytes one underscore: the only
// characters test names may hold.
inline std::string identifier(std::string_view text, std::size_t index) {
    constexpr std::size_t longest = 48;
    std::string out;
    for (const char c : text) {
        if (out.size() >= longest) break;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) {
            out += c;
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    if (!out.empty() && out.back() != '_') out += '_';
    return out + std::to_string(index);
}

template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;

template <class Row>
std::string_view row_text(const Row& row) {
    if constexpr (Text<Row>) {
        return row;
    } else if constexpr (requires {
                             { row.name } -> Text;
                         }) {
        return row.name;
    } else if constexpr (requires {
                             { row.input } -> Text;
                         }) {
        return row.input;
    } else if constexpr (requires {
                             { row.message } -> Text;
                         }) {
        return row.message;
    } else if constexpr (requires {
                             { row.text } -> Text;
                         }) {
        return row.text;
    } else if constexpr (requires {
                             { row.link } -> Text;
                         }) {
        return row.link;
    } else if constexpr (requires {
                             { row.path } -> Text;
                         }) {
        return row.path;
    } else if constexpr (requires {
                             { row.file } -> Text;
                         }) {
        return row.file;
    } else {
        return "row";
    }
}

}  // namespace row_name_detail

struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return row_name_detail::identifier(row_name_detail::row_text(info.param), info.index);
    }
};

// Rows named by one member of theirs, text or number:
// `kv_test::row_name_by(&KeyCase::repo)`.
template <class Row, class Field>
auto row_name_by(Field Row::*field) {
    return [field](const ::testing::TestParamInfo<Row>& info) {
        if constexpr (std::is_arithmetic_v<Field>) {
            std::array<char, 32> digits{};
            const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), info.param.*field);
            return row_name_detail::identifier(std::string_view(digits.data(), written.ptr), info.index);
        } else {
            return row_name_detail::identifier(info.param.*field, info.index);
        }
    };
}

}  // namespace kv_test
