#pragma once
// The number lexing that the typed readers and skipping share. Private to
// the ron module.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ron/error.h"
#include "ron/reader.h"

namespace kelvoranth::ron::numbers {

struct Unsigned {
    std::uint64_t value = 0;
    bool overflow = false;  // the digits name more than 64 bits hold
};

// At the first character after any sign: an optional base prefix and the
// digit run. Fails on an empty run, a leading "_" or a digit outside the base.
[[nodiscard]] Result<Unsigned> scan_unsigned(Reader& reader);

// Optional sign, then digits with an optional point and fraction (at least
// one digit on either side of the point), then an optional exponent.
[[nodiscard]] bool is_decimal_float(std::string_view text) noexcept;

// Length of "inf", "NaN" or a signed form of either at the start of `text`
// when no name character follows; 0 otherwise.
[[nodiscard]] std::size_t float_word_length(std::string_view text) noexcept;

// The length of the run of `pred` characters at the start of `text`.
template <class Pred>
[[nodiscard]] std::size_t run_length(std::string_view text, Pred pred) noexcept {
    std::size_t length = 0;
    while (length < text.size() && pred(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

}  // namespace kelvoranth::ron::numbers
