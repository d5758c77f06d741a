#pragma once
// records/finite.h: Finite<F>, a float that only ever holds a finite value, for
// the float fields of stored records that their readers take only as numbers
// (render scales, frame-rate means). Any thread; a plain value type.
//
// The settings writer can only put null for an infinity or NaN, and the reader
// refuses null in these fields, so one such value would make the whole file
// unreadable at the next start. Assigning a value that is not finite therefore
// keeps the last good value; reading 1e39 into an f32 keeps the default.

#include <cmath>
#include <compare>

#include "json/json.h"

namespace kelvoranth::records {

template <class F>
class Finite {
public:
    constexpr Finite() = default;
    // Deliberately implicit: the field reads and assigns like the float it holds.
    constexpr Finite(F value) noexcept : value_(std::isfinite(value) ? value : F{}) {}  // NOLINT

    Finite& operator=(F value) noexcept {
        if (std::isfinite(value)) value_ = value;
        return *this;
    }
    constexpr operator F() const noexcept { return value_; }  // NOLINT
    [[nodiscard]] constexpr F value() const noexcept { return value_; }

    friend constexpr bool operator==(Finite a, Finite b) noexcept { return a.value_ == b.value_; }

private:
    F value_{};
};

template <class F>
struct FiniteCodec {
    using type = Finite<F>;
    using Inner = json::FloatCodec<F>;
    static std::string wanted() { return Inner::wanted(); }
    static json::Status read(json::Cursor& c, Finite<F>& out) {
        F value{};
        if (auto ok = Inner::read(c, value); !ok) return ok;
        out = value;
        return {};
    }
    static json::Status read(const json::Value& v, json::TreeForm form, Finite<F>& out) {
        F value{};
        if (auto ok = Inner::read(v, form, value); !ok) return ok;
        out = value;
        return {};
    }
    static void write(json::Writer& w, Finite<F> f) { Inner::write(w, f.value()); }
    static json::Value to_value(Finite<F> f, json::ValueSink& sink) { return Inner::to_value(f.value(), sink); }
};

}  // namespace kelvoranth::records

namespace kelvoranth::json {
template <class F>
struct DefaultCodec<records::Finite<F>> {
    using type = records::FiniteCodec<F>;
};
}  // namespace kelvoranth::json
