#pragma once
// Table rows for the RON tests: a text and either the value it reads as or
// the failure (kind, and the place when the row gives one).

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "ron/ron.h"

namespace kelvoranth::ron {

inline void PrintTo(const RonError& error, std::ostream* out) { *out << error.text(); }

namespace test {

struct Failure {
    RonErrorKind kind;
    std::size_t line = 0;  // 0: the place is not checked
    std::size_t column = 0;
};

template <class T>
struct Case {
    std::string_view text;
    std::optional<T> value;               // set: the text reads as this
    std::optional<Failure> failure = {};  // set: the read fails so
};

template <class T>
Case<T> reads(std::string_view text, T value) {
    return Case<T>{text, std::move(value), std::nullopt};
}

template <class T>
Case<T> fails(std::string_view text, RonErrorKind kind, std::size_t line = 0, std::size_t column = 0) {
    return Case<T>{text, std::nullopt, Failure{kind, line, column}};
}

template <class T>
void PrintTo(const Case<T>& row, std::ostream* out) {
    *out << "text `" << row.text << '`';
}

inline void expect_failure(const RonError& error, const Failure& want) {
    EXPECT_EQ(kind_name(error.kind), kind_name(want.kind)) << error.text();
    if (want.line != 0) {
        EXPECT_EQ(error.line, want.line) << error.text();
        EXPECT_EQ(error.column, want.column) << error.text();
    }
}

// Checks a result against a row; `same` compares a read value with the row's.
template <class T, class R, class Same>
void expect_row(const Case<T>& row, const Result<R>& got, Same same) {
    if (row.failure) {
        ASSERT_FALSE(got.has_value()) << "read a value, wanted " << kind_name(row.failure->kind);
        expect_failure(got.error(), *row.failure);
    } else {
        ASSERT_TRUE(got.has_value()) << got.error().text();
        same(*got, *row.value);
    }
}

template <class T, class R>
void expect_row(const Case<T>& row, const Result<R>& got) {
    expect_row(row, got, [](const R& read, const T& want) { EXPECT_EQ(read, want); });
}

}  // namespace test
}  // namespace kelvoranth::ron
