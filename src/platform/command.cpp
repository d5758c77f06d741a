/*
 * Keeps a command's environment changes in one sorted list, at most one per exact name. Setting
 * and removing share one insertion step, so the last call for a name wins.
 */
#include "platform/command.h"

#include <algorithm>
#include <utility>

namespace kelvoranth::platform {

namespace {

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-blind first, exact bytes second, so names that differ only in case
// keep one fixed order.
bool name_before(std::string_view a, std::string_view b) noexcept {
    const auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                     [](char x, char y) { return ascii_lower(x) < ascii_lower(y); });
    const auto folded_after = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return ascii_lower(x) < ascii_lower(y); });
    // Both false means the names differ at most in case; the bytes then decide, putting PATH
    // before Path.
    if (folded || folded_after) return folded;
    return a < b;
}

}  // namespace

void Command::set_env(std::string_view name, std::string_view value) {
    change(EnvChange{std::string(name), std::string(value)});
}

// Recorded as an entry without a value, not erased from the list, so that the child loses an
// inherited variable too.
void Command::remove_env(std::string_view name) { change(EnvChange{std::string(name), std::nullopt}); }

void Command::change(EnvChange entry) {
    const auto at = std::ranges::lower_bound(env_, entry.name, name_before, &EnvChange::name);
    if (at != env_.end() && at->name == entry.name) {
        *at = std::move(entry);
    } else {
        env_.insert(at, std::move(entry));
    }
}

}  // namespace kelvoranth::platform
