#pragma once
// The JSON value tree: object keys unique and in ascending byte order, numbers
// kept as unsigned, negative or float, as the text wrote them.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace kelvoranth::json {

class Value;
using Array = std::vector<Value>;

// The members of an object: one contiguous run of (key, value) pairs kept in
// ascending byte order of their keys (std::string_view compares bytes as
// unsigned values, the order the trees and their printed form need). It reads
// like a std::map: find, operator[], emplace, insert_or_assign, erase and
// ordered iteration. Unlike a map's, references and iterators into it are
// invalidated by any insertion or erasure. A key must not be changed through
// an iterator. Members added in ascending key order go straight to the end,
// which is how the writers and the parser build their trees.
class Object {
public:
    using key_type = std::string;
    using mapped_type = Value;
    using value_type = std::pair<std::string, Value>;
    using Members = std::vector<value_type>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;
    using reverse_iterator = Members::reverse_iterator;
    using const_reverse_iterator = Members::const_reverse_iterator;
    using size_type = std::size_t;

    Object() noexcept = default;
    // The first of a repeated key is kept, as a map's list construction does.
    Object(std::initializer_list<value_type> members);
    // Members in any order; the last of a repeated key is kept, as a parser
    // keeps the last of a repeated key.
    static Object from_unordered(Members members);

    [[nodiscard]] iterator begin() noexcept { return members_.begin(); }
    [[nodiscard]] iterator end() noexcept { return members_.end(); }
    [[nodiscard]] const_iterator begin() const noexcept { return members_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return members_.end(); }
    [[nodiscard]] const_iterator cbegin() const noexcept { return members_.begin(); }
    [[nodiscard]] const_iterator cend() const noexcept { return members_.end(); }
    [[nodiscard]] reverse_iterator rbegin() noexcept;
    [[nodiscard]] reverse_iterator rend() noexcept;
    [[nodiscard]] const_reverse_iterator rbegin() const noexcept;
    [[nodiscard]] const_reverse_iterator rend() const noexcept;
    [[nodiscard]] size_type size() const noexcept;
    [[nodiscard]] bool empty() const noexcept;
    void clear() noexcept;
    void reserve(size_type count);

    [[nodiscard]] iterator lower_bound(std::string_view key);
    [[nodiscard]] const_iterator lower_bound(std::string_view key) const;
    [[nodiscard]] iterator find(std::string_view key);
    [[nodiscard]] const_iterator find(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }

    // The member of this key, a null one added first when it is absent.
    Value& operator[](std::string_view key);

    // Adds the member unless the key is there already (then nothing changes).
    template <class K, class... A>
    std::pair<iterator, bool> emplace(K&& key, A&&... args);
    template <class K, class... A>
    std::pair<iterator, bool> try_emplace(K&& key, A&&... args) {
        return emplace(std::forward<K>(key), std::forward<A>(args)...);
    }
    std::pair<iterator, bool> insert(value_type member);
    // The hint is not needed: appending in key order is already the fast path.
    template <class K, class... A>
    iterator emplace_hint(const_iterator, K&& key, A&&... args) {
        return emplace(std::forward<K>(key), std::forward<A>(args)...).first;
    }
    // Adds a member whose key the caller knows to come after every key here
    // (the writers, whose keys are sorted when they are compiled).
    void append_in_order(std::string key, Value value);
    // Adds the member, or replaces the value of the key that is there.
    template <class K, class V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value);

    iterator erase(const_iterator member);
    size_type erase(std::string_view key);

    friend bool operator==(const Object& a, const Object& b);

private:
    Members members_;

    // Where a new member of this key belongs, and whether the key is there.
    std::pair<iterator, bool> place_of(std::string_view key);
};

class Value {
public:
    enum class Kind : unsigned char {
        null,
        boolean,
        unsigned_integer,
        negative_integer,
        floating,
        string,
        array,
        object
    };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool value) noexcept : data_(value) {}
    template <std::unsigned_integral U>
        requires(!std::same_as<U, bool>)
    Value(U value)
    noexcept : data_(static_cast<std::uint64_t>(value)) {}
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

// ---- Object members that need the whole Value ---------------------------------

inline Object::reverse_iterator Object::rbegin() noexcept { return members_.rbegin(); }
inline Object::reverse_iterator Object::rend() noexcept { return members_.rend(); }
inline Object::const_reverse_iterator Object::rbegin() const noexcept { return members_.rbegin(); }
inline Object::const_reverse_iterator Object::rend() const noexcept { return members_.rend(); }
inline Object::size_type Object::size() const noexcept { return members_.size(); }
inline bool Object::empty() const noexcept { return members_.empty(); }
inline void Object::clear() noexcept { members_.clear(); }
inline void Object::reserve(size_type count) { members_.reserve(count); }
inline Object::iterator Object::erase(const_iterator member) { return members_.erase(member); }
inline bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

inline std::pair<Object::iterator, bool> Object::place_of(std::string_view key) {
    if (members_.empty() || std::string_view(members_.back().first) < key) return {members_.end(), false};
    const iterator at = lower_bound(key);
    return {at, at != members_.end() && at->first == key};
}

inline Object::iterator Object::lower_bound(std::string_view key) {
    return std::lower_bound(members_.begin(), members_.end(), key, [](const value_type& member, std::string_view k) {
        return std::string_view(member.first) < k;
    });
}

inline Object::const_iterator Object::lower_bound(std::string_view key) const {
    return std::lower_bound(members_.begin(), members_.end(), key, [](const value_type& member, std::string_view k) {
        return std::string_view(member.first) < k;
    });
}

inline Object::iterator Object::find(std::string_view key) {
    const iterator at = lower_bound(key);
    return at != members_.end() && at->first == key ? at : members_.end();
}

inline Object::const_iterator Object::find(std::string_view key) const {
    const const_iterator at = lower_bound(key);
    return at != members_.end() && at->first == key ? at : members_.end();
}

template <class K, class... A>
std::pair<Object::iterator, bool> Object::emplace(K&& key, A&&... args) {
    const auto [at, found] = place_of(std::string_view(key));
    if (found) return {at, false};
    return {members_.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                             std::forward_as_tuple(std::forward<A>(args)...)),
            true};
}

template <class K, class V>
std::pair<Object::iterator, bool> Object::insert_or_assign(K&& key, V&& value) {
    const auto [at, found] = place_of(std::string_view(key));
    if (found) {
        at->second = std::forward<V>(value);
        return {at, false};
    }
    return {members_.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                             std::forward_as_tuple(std::forward<V>(value))),
            true};
}

inline void Object::append_in_order(std::string key, Value value) {
    members_.emplace_back(std::move(key), std::move(value));
}

inline bool Object::contains(std::string_view key) const { return find(key) != end(); }

inline std::pair<Object::iterator, bool> Object::insert(value_type member) {
    return emplace(std::move(member.first), std::move(member.second));
}

inline Value& Object::operator[](std::string_view key) { return emplace(key).first->second; }

}  // namespace kelvoranth::json
