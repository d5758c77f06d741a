/*
 * Decides whether one package's target list holds a binary called "quastel", asking for kind and
 * name on the same target so that a library of that name does not count.
 */
#include "install/cargo_targets.h"

#include <algorithm>
#include <string_view>

namespace kelvoranth::install {
namespace {

bool is_text(const json::Value* value, std::string_view text) {
    return value != nullptr && value->if_string() != nullptr && *value->if_string() == text;
}

bool lists_bin_kind(const json::Value& target) {
    // Cargo gives the kind as a list, so a plain string "bin" does not match.
    const json::Value* kind = target.find("kind");
    const json::Array* kinds = kind != nullptr ? kind->if_array() : nullptr;
    return kinds != nullptr &&
           std::ranges::any_of(*kinds, [](const json::Value& entry) { return is_text(&entry, "bin"); });
}

}  // namespace

bool has_quastel_bin_target(const json::Value& targets) {
    const json::Array* list = targets.if_array();
    if (list == nullptr) return false;
    return std::ranges::any_of(*list, [](const json::Value& target) {
        return lists_bin_kind(target) && is_text(target.find("name"), "quastel");
    });
}

}  // namespace kelvoranth::install
