#pragma once
// records/advice.h: the advice of the known-problems manifest
// (`known_problems::Advice`: one runtime switch for PCs whose hardware meets
// its `Condition`s, with its `Evidence`) and an entry's `IssueStatus`, read
// from the manifest's text; the manifest loader's validity checks of an
// advice with their sentences, and the texts the diagnosis shows for it. Any
// thread; plain values, nothing written.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"

namespace kelvoranth::known_problems {

// One hardware condition; the alternatives stand in declaration order (wire
// names `gpu_vendor`, `gpu_name_contains`, `ram_gb_at_least`,
// `ram_gb_at_most`, `os_build_at_least`, `windows_only`).
using Condition = std::variant<std::string, std::string, double, double, std::uint32_t, bool>;

enum class ConditionKind : std::size_t {
    gpu_vendor,
    gpu_name_contains,
    ram_gb_at_least,
    ram_gb_at_most,
    os_build_at_least,
    windows_only,
};

[[nodiscard]] inline ConditionKind kind_of(const Condition& c) noexcept {
    return static_cast<ConditionKind>(c.index());
}

// The condition as messages name it: the variant name and the value in
// parentheses, as `RamGbAtMost(16.0)` or `GpuVendor("intel")`.
[[nodiscard]] std::string condition_text(const Condition& condition);

enum class Evidence : unsigned char { single_run_report, self_reported, two_machine_ab };

enum class IssueStatus : unsigned char { single_run_report, confirmed, retired };

// "recommended (checked on two machines)" and the two "possible setting" texts.
[[nodiscard]] std::string_view evidence_text(Evidence evidence) noexcept;
// "reported in a single run", "confirmed", "retired".
[[nodiscard]] std::string_view status_text(IssueStatus status) noexcept;

struct Advice {
    std::string switch_text;  // `switch` on the wire (a C++ keyword): NAME=value
    Evidence evidence = Evidence::single_run_report;
    std::string source;
    std::vector<Condition> when;

    // `null` is none (an entry without advice).
    static json::ReadResult<std::optional<Advice>> deserialize(json::Cursor& cursor);

    // Listed as recommended rather than possible.
    [[nodiscard]] bool is_recommended() const noexcept { return evidence == Evidence::two_machine_ab; }
    // The switch's name: the text before its first "=", or none without one.
    [[nodiscard]] std::optional<std::string_view> switch_name() const noexcept;
    // Whether the project's switches already hold a line that begins with the
    // switch's name and "=" (whatever its value).
    [[nodiscard]] bool is_set_in(std::string_view project_switches) const noexcept;
    // "Recommended setting for this PC: " or "Possible setting for this PC: "
    // and the entry's summary.
    [[nodiscard]] std::string title(std::string_view entry_summary) const;
    // The switch, its evidence, its source and how to apply it.
    [[nodiscard]] std::string detail() const;

    friend bool operator==(const Advice&, const Advice&) = default;
};

// The conditions at the cursor (a JSON array of single-key objects).
json::ReadResult<std::vector<Condition>> json_read_conditions(json::Cursor& cursor);
// The condition kind of a wire name.
json::ReadResult<ConditionKind> visit_condition_kind(std::string_view name);
json::ReadResult<Evidence> visit_advice_evidence(json::Cursor& cursor);
json::ReadResult<IssueStatus> visit_issue_status(json::Cursor& cursor);

// The switch grammar: "QUASTEL_" and at least one more of A-Z, 0-9 and "_"
// before the first "=", then a value of one or more ASCII letters, digits,
// ".", "-" and "_" (so a second "=" is bad).
[[nodiscard]] bool is_valid_switch(std::string_view text) noexcept;

// What the manifest loader checks of an entry with advice, in this order; the
// first failure refuses the whole manifest with the entry's id and a fixed
// text (": advice needs schema 2" and the like).
[[nodiscard]] std::expected<void, std::string> check_advice(std::string_view entry_id, const Advice& advice,
                                                            std::uint32_t manifest_schema,
                                                            bool entry_names_gpu_vendor_or_symptom);

// Reads a condition. A bare wire name is refused as a unit variant where the
// condition wants its value; everything else as for externally tagged enums.
struct ConditionCodec {
    using type = Condition;
    static std::string wanted();
    static json::Status read(json::Cursor& c, Condition& out);
    static json::Status read(const json::Value& v, json::TreeForm form, Condition& out);
    static void write(json::Writer& w, const Condition& c);
    static json::Value to_value(const Condition& c, json::ValueSink& sink);
};

constexpr auto describe_json(json::Type<Evidence>) {
    return json::unit_enum<Evidence>("Evidence", {{"single_run_report", Evidence::single_run_report},
                                                  {"self_reported", Evidence::self_reported},
                                                  {"two_machine_ab", Evidence::two_machine_ab}});
}

constexpr auto describe_json(json::Type<IssueStatus>) {
    return json::unit_enum<IssueStatus>("IssueStatus", {{"single_run_report", IssueStatus::single_run_report},
                                                        {"confirmed", IssueStatus::confirmed},
                                                        {"retired", IssueStatus::retired}});
}

constexpr auto describe_json(json::Type<Advice>) {
    return json::record<Advice>("Advice", json::required("switch", &Advice::switch_text),
                                json::required("evidence", &Advice::evidence), json::required("source", &Advice::source),
                                json::required<json::ListCodec<ConditionCodec>>("when", &Advice::when))
        .refusing_unknown();
}

}  // namespace kelvoranth::known_problems

namespace kelvoranth::json {
// The variant's own descriptor lives where lookup on std::variant finds it.
constexpr auto describe_json(Type<known_problems::Condition>) {
    return external_enum<known_problems::Condition>("Condition", {"gpu_vendor", "gpu_name_contains", "ram_gb_at_least",
                                                                  "ram_gb_at_most", "os_build_at_least", "windows_only"});
}
}  // namespace kelvoranth::json
