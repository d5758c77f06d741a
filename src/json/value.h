#pragma once
// The JSON value tree: object keys unique and in ascending byte order, numbers
// kept as unsigned, negative or float, as the text wrote them.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvoranth::json {

class Value;
using Array = std::vector<Value>;
// std::string compares its bytes as unsigned values, which is the order the
// trees and their printed form need.
using Object = std::map<std::string, Value, std::less<>>;

class Value {
public:
    enum class Kind : unsigned char { null, boolean, unsigned_integer, negative_integer, floating, string, array, object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool value) noexcept : data_(value) {}
    template <std::unsigned_integral U>
        requires(!std::same_as<U, bool>)
    Value(U value) noexcept : data_(static_cast<std::uint64_t>(value)) {}
    // A non-negative signed value is an unsigned one: the kind follows the
    // number, as it would have been parsed from its text.
    template <std::signed_integral S>
    Value(S value) noexcept {
        if (value >= 0)
            data_ = static_cast<std::uint64_t>(value);
        else
            data_ = static_cast<std::int64_t>(value);
    }
    Value(double value) noexcept : data_(value) {}
    // An f32 enters a tree widened to 64 bits.
    Value(float value) noexcept : data_(static_cast<double>(value)) {}
    Value(std::string value) noexcept : data_(std::move(value)) {}
    Value(std::string_view value) : data_(std::string(value)) {}
    Value(const char* value) : data_(std::string(value)) {}
    Value(Array value) noexcept : data_(std::move(value)) {}
    Value(Object value) noexcept : data_(std::move(value)) {}

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Iterative: a tree nested a million levels deep must not exhaust the stack.
    ~Value();

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool is_number() const noexcept {
        return kind() == Kind::unsigned_integer || kind() == Kind::negative_integer || kind() == Kind::floating;
    }

    [[nodiscard]] const bool* if_bool() const noexcept { return std::get_if<bool>(&data_); }
    [[nodiscard]] const std::uint64_t* if_unsigned() const noexcept { return std::get_if<std::uint64_t>(&data_); }
    [[nodiscard]] const std::int64_t* if_negative() const noexcept { return std::get_if<std::int64_t>(&data_); }
    [[nodiscard]] const double* if_float() const noexcept { return std::get_if<double>(&data_); }
    [[nodiscard]] const std::string* if_string() const noexcept { return std::get_if<std::string>(&data_); }
    [[nodiscard]] const Array* if_array() const noexcept { return std::get_if<Array>(&data_); }
    [[nodiscard]] Array* if_array() noexcept { return std::get_if<Array>(&data_); }
    [[nodiscard]] const Object* if_object() const noexcept { return std::get_if<Object>(&data_); }
    [[nodiscard]] Object* if_object() noexcept { return std::get_if<Object>(&data_); }

    // Any number as a double (integers converted); 0 for other kinds.
    [[nodiscard]] double number_as_double() const noexcept;

    // The member of an object, or nullptr (also when this is no object).
    [[nodiscard]] const Value* find(std::string_view key) const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;

    void release_children() noexcept;
};

}  // namespace kelvoranth::json
