#pragma once
// bench/schema.h: the bench-v1 JSON Schema built into the program and the
// small checker that knows exactly the keywords it uses (const, enum, type,
// the number, string and array bounds, pattern, items, required,
// additionalProperties false). The checker stops at the first violation and
// names its place by its path in the payload. Any thread: the schema is
// parsed once and then only read; the checker's compiled patterns sit
// behind its own lock.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace re2 {
class RE2;
}

namespace kelvoranth::bench {

struct PayloadIssue {
    std::string message;  // shown to the player
    std::string rule;     // "range", "type", "missing-field", "unknown-field", "version", …
    friend bool operator==(const PayloadIssue&, const PayloadIssue&) = default;
};

// The built-in schema, parsed on first use.
[[nodiscard]] const json::Value& bench_schema();

class SchemaChecker {
public:
    SchemaChecker();

    // None when `value` (at `path`, "" for the payload) conforms to `schema`.
    [[nodiscard]] std::optional<PayloadIssue> check_schema(const json::Value& schema, const json::Value& value,
                                                           const std::string& path) const;

    // The compiled pattern, shared; none when it does not compile (nothing is
    // kept then, so it is tried again at its next use). Patterns are RE2's,
    // linear in time whatever the payload holds.
    [[nodiscard]] std::shared_ptr<const re2::RE2> cached_pattern(const std::string& pattern) const;

    // How many patterns compiled so far.
    [[nodiscard]] std::size_t cached_count() const;

    struct Cache;

private:
    // Shared, so copies of the services share one cache.
    std::shared_ptr<Cache> cache_;
};

}  // namespace kelvoranth::bench
