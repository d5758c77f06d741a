// The schema checker: one node's keywords in a fixed order (const, enum,
// type, then the bounds of the value's kind), objects by required names,
// unknown members, then each member in the required order followed by the
// other properties in name order.
#include "bench/schema.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>
#include <re2/re2.h>

namespace kelvoranth::bench {

// The mutex guards the map, so any code that touches `patterns` has to hold `lock`. Entries are
// added but not replaced or dropped, and each is a shared pointer, so a pattern handed out stays
// usable after the lock is released.
struct SchemaChecker::Cache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const re2::RE2>, std::less<>> patterns;
};

namespace {

using Kind = json::Value::Kind;

// The payload itself has the empty path, which would leave a message starting with a blank, so
// messages print "(root)" there.
std::string shown(const std::string& path) { return path.empty() ? "(root)" : path; }

// "cfg" and "rt" give "cfg.rt", while a member of the root keeps its bare name. check_schema
// relies on that when it compares a path with "v".
std::string member_path(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
}

// An integer 1 and the float 1.0 are different values here, as the tree
// keeps them apart.
bool json_equal(const json::Value& a, const json::Value& b) { return a == b; }

// Looser than json_equal: a float 2.0 counts as an integer and 2.5 does not. The finite test is
// needed because truncating infinity gives infinity again, which would pass as whole.
bool is_integer(const json::Value& value) {
    if (value.if_unsigned() != nullptr || value.if_negative() != nullptr) return true;
    const double* number = value.if_float();
    return number != nullptr && std::isfinite(*number) && std::trunc(*number) == *number;
}

// A whole number answers to both "number" and "integer". A type name outside these six matches no
// value.
bool has_type(const json::Value& value, std::string_view name) {
    switch (value.kind()) {
        case Kind::null: return name == "null";
        case Kind::boolean: return name == "boolean";
        case Kind::unsigned_integer:
        case Kind::negative_integer:
        case Kind::floating: return name == "number" || (name == "integer" && is_integer(value));
        case Kind::string: return name == "string";
        case Kind::array: return name == "array";
        case Kind::object: return name == "object";
    }
    return false;
}

// `type` may be one name or a list, so "string" gives one entry and ["string", "null"] gives two.
// Any other form gives an empty list, and check_schema then rejects every value at that node.
std::vector<std::string> type_names(const json::Value& type) {
    std::vector<std::string> names;
    if (const std::string* one = type.if_string()) names.push_back(*one);
    if (const json::Array* list = type.if_array())
        for (const json::Value& item : *list)
            if (const std::string* name = item.if_string()) names.push_back(*name);
    return names;
}

// A bound that is absent or not a number counts as no bound. Lengths and item counts are compared
// as doubles too, since every bound comes back in that form.
std::optional<double> number_keyword(const json::Object& node, std::string_view key) {
    const auto found = node.find(key);
    if (found == node.end() || !found->second.is_number()) return std::nullopt;
    return found->second.number_as_double();
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx). "é" is C3 A9: C3 is
// counted and A9 skipped, so it adds 1 to the length, not 2. The text is taken to be valid UTF-8.
std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::optional<PayloadIssue> check_number(const json::Object& node, const json::Value& value, const std::string& path) {
    const double number = value.number_as_double();
    // Has to come before the bounds: every comparison with NaN is false, so NaN would slip past
    // all three of them.
    if (!std::isfinite(number)) return PayloadIssue{fmt::format("{} must be finite", shown(path)), "range"};
    const std::optional<double> minimum = number_keyword(node, "minimum");
    const std::optional<double> above = number_keyword(node, "exclusiveMinimum");
    const std::optional<double> maximum = number_keyword(node, "maximum");
    // `minimum` and `maximum` admit the bound itself, `exclusiveMinimum` does not. For fps.iv, 0
    // is refused and 3600 is accepted.
    if ((minimum && number < *minimum) || (above && number <= *above) || (maximum && number > *maximum))
        return PayloadIssue{fmt::format("{} is out of range", shown(path)), "range"};
    return std::nullopt;
}

}  // namespace

SchemaChecker::SchemaChecker() : cache_(std::make_shared<Cache>()) {}

// The lock is held while compiling, so two threads asking for the same new pattern compile it once
// and the second finds it in the map. The method can be const because only the cache behind the
// pointer changes.
std::shared_ptr<const re2::RE2> SchemaChecker::cached_pattern(const std::string& pattern) const {
    const std::scoped_lock held(cache_->lock);
    if (const auto found = cache_->patterns.find(pattern); found != cache_->patterns.end()) return found->second;
    auto compiled = std::make_shared<const re2::RE2>(pattern, re2::RE2::Quiet);
    // check_schema treats this null like a failed match, so a broken pattern refuses every string
    // instead of letting them through.
    if (!compiled->ok()) return nullptr;
    cache_->patterns.emplace(pattern, compiled);
    return compiled;
}

std::size_t SchemaChecker::cached_count() const {
    const std::scoped_lock held(cache_->lock);
    return cache_->patterns.size();
}

// Calls itself for array items and object members, with `path` growing on the way down. A schema
// node that is not an object carries no keywords, so any value passes it.
std::optional<PayloadIssue> SchemaChecker::check_schema(const json::Value& schema, const json::Value& value,
                                                        const std::string& path) const {
    const json::Object* node = schema.if_object();
    if (node != nullptr) {
        // With `const` 1, a payload whose v is 2 gets the rule "version". Only the root member "v"
        // has that path; a `const` anywhere else reports "range".
        if (const json::Value* constant = schema.find("const"); constant != nullptr && !json_equal(*constant, value))
            return PayloadIssue{fmt::format("{} must be {}", shown(path), json::to_text(*constant)),
                                path == "v" ? "version" : "range"};
        if (const json::Value* allowed = schema.find("enum")) {
            if (const json::Array* list = allowed->if_array();
                list != nullptr &&
                std::ranges::none_of(*list, [&](const json::Value& v) { return json_equal(v, value); }))
                return PayloadIssue{fmt::format("{} is not one of the allowed values", shown(path)), "range"};
        }
        if (const json::Value* type = schema.find("type")) {
            const std::vector<std::string> names = type_names(*type);
            if (std::ranges::none_of(names, [&](const std::string& name) { return has_type(value, name); }))
                return PayloadIssue{fmt::format("{} must be {}", shown(path), fmt::join(names, " or ")), "type"};
        }
    }
    // Bounds follow the kind of the value, not the declared type. A null that passed `type` ends
    // here, so drv may be null despite its minLength of 1, and a null fps is not asked for its
    // required members.
    switch (value.kind()) {
        case Kind::null:
        case Kind::boolean: return std::nullopt;
        case Kind::unsigned_integer:
        case Kind::negative_integer:
        case Kind::floating: return node != nullptr ? check_number(*node, value, path) : std::nullopt;
        case Kind::string: {
            if (node == nullptr) return std::nullopt;
            const std::string& text = *value.if_string();
            const std::size_t count = scalar_count(text);
            if (const auto least = number_keyword(*node, "minLength"); least && static_cast<double>(count) < *least)
                return PayloadIssue{fmt::format("{} is too short", shown(path)), "range"};
            if (const auto most = number_keyword(*node, "maxLength"); most && static_cast<double>(count) > *most)
                return PayloadIssue{fmt::format("{} is too long", shown(path)), "range"};
            if (const json::Value* pattern = schema.find("pattern"); pattern != nullptr && pattern->if_string()) {
                const std::shared_ptr<const re2::RE2> compiled = cached_pattern(*pattern->if_string());
                // PartialMatch accepts a match anywhere in the text, so a pattern has to carry its
                // own ^ and $ to cover the whole string, as those in the built-in schema do.
                if (!compiled || !re2::RE2::PartialMatch(text, *compiled))
                    return PayloadIssue{fmt::format("{} is not in the allowed form", shown(path)), "range"};
            }
            return std::nullopt;
        }
        case Kind::array: {
            if (node == nullptr) return std::nullopt;
            const json::Array& items = *value.if_array();
            const auto size = static_cast<double>(items.size());
            const auto least = number_keyword(*node, "minItems");
            const auto most = number_keyword(*node, "maxItems");
            if ((least && size < *least) || (most && size > *most))
                return PayloadIssue{fmt::format("{} has the wrong number of items", shown(path)), "range"};
            // Items are checked in order and named by index from 0, so a bad third band is
            // reported at "fps.bands[2]".
            if (const json::Value* item_schema = schema.find("items"))
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (auto found = check_schema(*item_schema, items[i], fmt::format("{}[{}]", path, i))) return found;
            return std::nullopt;
        }
        case Kind::object: break;
    }
    if (node == nullptr) return std::nullopt;
    const json::Object& members = *value.if_object();
    std::vector<std::string> order;
    if (const json::Value* required = schema.find("required"); required != nullptr && required->if_array()) {
        for (const json::Value& name : *required->if_array()) {
            const std::string key = name.if_string() != nullptr ? *name.if_string() : std::string();
            // All required names are looked for before any member's value is checked. An object
            // holding only v = 2 therefore reports that lv is missing, not a wrong version.
            if (!members.contains(key)) return PayloadIssue{member_path(path, key) + " is missing", "missing-field"};
            order.push_back(key);
        }
    }
    const json::Value* properties_value = schema.find("properties");
    const json::Object* properties = properties_value != nullptr ? properties_value->if_object() : nullptr;
    // Only a literal false closes the object; without it, extra members are ignored. The message
    // names the enclosing object, not the extra field.
    if (const json::Value* extra = schema.find("additionalProperties");
        extra != nullptr && *extra == json::Value(false)) {
        for (const auto& [key, member] : members)
            if (properties == nullptr || !properties->contains(key))
                return PayloadIssue{fmt::format("{} has a field that bench-v1 does not define", shown(path)),
                                    "unknown-field"};
    }
    if (properties == nullptr) return std::nullopt;
    // This puts required names first and optional ones after them. Names that are both required
    // and defined now stand in the list twice, and `seen` below drops the repeat.
    for (const auto& [key, member] : *properties) order.push_back(key);
    std::vector<std::string> seen;
    for (const std::string& key : order) {
        if (std::ranges::find(seen, key) != seen.end()) continue;
        seen.push_back(key);
        const auto property = properties->find(key);
        const auto member = members.find(key);
        // Skips a required name that has no schema of its own, and an optional property the value
        // leaves out.
        if (property == properties->end() || member == members.end()) continue;
        if (auto found = check_schema(property->second, member->second, member_path(path, key))) return found;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::bench
