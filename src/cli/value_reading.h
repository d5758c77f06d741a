// cli/value_reading.h: reading members of the generic values the command line
// prints, with the defaults its commands use for what is missing. Pure.
#pragma once

#include <string_view>

#include "json/value.h"

namespace kelvoranth::cli {

// The member, or a null value when it or the object is missing.
[[nodiscard]] inline const json::Value& member(const json::Value& object, std::string_view key) {
    static const json::Value missing;
    const json::Value* found = object.find(key);
    return found ? *found : missing;
}

[[nodiscard]] inline std::string_view string_or(const json::Value& value, std::string_view fallback) {
    const std::string* text = value.if_string();
    return text ? std::string_view(*text) : fallback;
}

// Only the JSON value true counts.
[[nodiscard]] inline bool is_true(const json::Value& value) {
    const bool* flag = value.if_bool();
    return flag && *flag;
}

// The elements of an array; none for anything else.
[[nodiscard]] inline const json::Array& elements(const json::Value& value) {
    static const json::Array none;
    const json::Array* array = value.if_array();
    return array ? *array : none;
}

}  // namespace kelvoranth::cli
