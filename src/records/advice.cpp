/*
 * Reads, checks and words the advice attached to a known-problem entry: a switch to set, the
 * hardware conditions it applies to, and how well it is supported. Conditions come in through
 * ConditionCodec, which leaves the work to the external enum codec except for a bare string, where
 * it picks the error itself. check_advice then judges an Advice already read, and quotes a bad
 * condition through condition_text. The remaining methods build the texts shown to the user and
 * tell whether a project already sets the switch.
 */
#include "records/advice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "records/remote_text.h"

namespace kelvoranth::known_problems {
namespace {

using ExternalCodec = json::ExternalEnumCodec<Condition>;

// Indexed by the variant's index() in condition_text, so the order here has to follow the
// alternatives of Condition. A new alternative needs its name at the same position.
constexpr std::array<std::string_view, 6> variant_names{"GpuVendor",   "GpuNameContains", "RamGbAtLeast",
                                                        "RamGbAtMost", "OsBuildAtLeast",  "WindowsOnly"};

template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

// Shared by both ConditionCodec::read overloads, so a known name without its value gives the same
// message from text and from a parsed tree.
std::string unit_variant_error() { return json::msg::invalid_type(json::msg::found_unit_variant, "newtype variant"); }

// A text as messages quote it: in double quotes, with backslash escapes for
// the quote, the backslash, NUL, tab, CR, LF and other control characters.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls are the two bytes C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                out += fmt::format("\\u{{{:x}}}", next);
                i += 2;
                continue;
            }
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\0': out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    out += fmt::format("\\u{{{:x}}}", byte);
                else
                    out += static_cast<char>(byte);
        }
        ++i;
    }
    out += '"';
}

// Shortest text that reads back as the same number: plain with a fractional
// part, or mantissa and exponent from 1e16 up and below 1e-4.
void append_number(std::string& out, double value) {
    // NaN and the infinities leave first, because the steps below expect digits.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    // Zero is excluded by name, since it is below 1e-4 but should read "0.0". The split also
    // bounds the fixed form: a value near 1e308 would need over 300 digits, far more than the
    // buffer holds.
    if (magnitude >= 1e16 || (magnitude != 0.0 && magnitude < 1e-4)) {
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
        const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        const std::size_t e = text.find('e');
        out += text.substr(0, e);
        out += 'e';
        std::string_view exponent = text.substr(e + 1);
        // to_chars writes a sign and at least two exponent digits. The plus and the leading zeros
        // go, so "1e+16" becomes "1e16" and "1e-05" becomes "1e-5".
        if (exponent.front() == '-') {
            out += '-';
            exponent.remove_prefix(1);
        } else if (exponent.front() == '+') {
            exponent.remove_prefix(1);
        }
        while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
        out += exponent;
        return;
    }
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed).ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    out += text;
    // A whole number comes out of to_chars without a point: 16 gives "16" and is completed to
    // "16.0".
    if (text.find('.') == std::string_view::npos) out += ".0";
}

bool is_switch_name_char(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
bool is_switch_value_char(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}


// The numbers given to std::get must match the kind in each case, as std::get throws when another
// alternative is held. Vendor names are compared exactly, so "NVIDIA" is refused. The isfinite
// test matters for infinity, which would pass the comparison with zero.
bool has_good_value(const Condition& condition) {
    switch (kind_of(condition)) {
        case ConditionKind::gpu_vendor: {
            const std::string& vendor = std::get<0>(condition);
            return vendor == "nvidia" || vendor == "amd" || vendor == "intel";
        }
        case ConditionKind::gpu_name_contains:
            return !records::remote_text::trim_white_space(std::get<1>(condition)).empty();
        case ConditionKind::ram_gb_at_least: return std::isfinite(std::get<2>(condition)) && std::get<2>(condition) > 0;
        case ConditionKind::ram_gb_at_most: return std::isfinite(std::get<3>(condition)) && std::get<3>(condition) > 0;
        case ConditionKind::os_build_at_least: return std::get<4>(condition) > 0;
        // Only true is a usable value; WindowsOnly(false) counts as bad.
        case ConditionKind::windows_only: return std::get<5>(condition);
    }
    return false;
}

// Adds no separator: the texts passed in bring their own leading ": ".
std::unexpected<std::string> refuse(std::string_view entry_id, std::string_view text) {
    return std::unexpected(std::string(entry_id) + std::string(text));
}

}  // namespace

// Splits at the first "=". A second one lands in the value, where it is not an allowed character,
// so "QUASTEL_A=b=c" fails. "QUASTEL_=1" fails too, because nothing follows the prefix. Lower-case
// letters are accepted in the value but not in the name.
bool is_valid_switch(std::string_view text) noexcept {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    constexpr std::string_view prefix = "QUASTEL_";
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    if (!std::ranges::all_of(name.substr(prefix.size()), is_switch_name_char)) return false;
    return !value.empty() && std::ranges::all_of(value, is_switch_value_char);
}

std::string condition_text(const Condition& condition) {
    std::string out(variant_names[condition.index()]);
    out += '(';
    std::visit(
        [&]<class T>(const T& value) {
            // The bool branch has to stand before the last one: std::to_string would promote a
            // bool to int and print 1 or 0.
            if constexpr (std::is_same_v<T, std::string>)
                append_quoted(out, value);
            else if constexpr (std::is_same_v<T, double>)
                append_number(out, value);
            else if constexpr (std::is_same_v<T, bool>)
                out += value ? "true" : "false";
            else
                out += std::to_string(value);
        },
        condition);
    out += ')';
    return out;
}

std::string_view evidence_text(Evidence evidence) noexcept {
    switch (evidence) {
        case Evidence::single_run_report:
            return "possible setting, not verified on your hardware (reported in a single run)";
        case Evidence::self_reported: return "possible setting, not verified on your hardware (self-reported)";
        case Evidence::two_machine_ab: return "recommended (checked on two machines)";
    }
    // Reached only by a value outside the enumerators, which yields an empty text.
    return {};
}

std::string_view status_text(IssueStatus status) noexcept {
    switch (status) {
        case IssueStatus::single_run_report: return "reported in a single run";
        case IssueStatus::confirmed: return "confirmed";
        case IssueStatus::retired: return "retired";
    }
    return {};
}

json::ReadResult<std::optional<Advice>> Advice::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<Advice>>(cursor);
}

// The result views switch_text, so it must not outlive this Advice or a change to that member.
// Without an "=" there is no name.
std::optional<std::string_view> Advice::switch_name() const noexcept {
    const std::size_t equals = switch_text.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return std::string_view(switch_text).substr(0, equals);
}

// Takes one switch per line and compares the name only: a project line "QUASTEL_A=0" counts as set
// even when the advice is "QUASTEL_A=1". The match starts at the line's first character, so an
// indented line is not found.
bool Advice::is_set_in(std::string_view project_switches) const noexcept {
    const std::optional<std::string_view> name = switch_name();
    if (!name) return false;
    // The "=" belongs to the prefix so that QUASTEL_A does not match a line setting QUASTEL_AB.
    const std::string prefix = std::string(*name) + "=";
    while (true) {
        const std::size_t line_feed = project_switches.find('\n');
        if (project_switches.substr(0, line_feed).starts_with(prefix)) return true;
        if (line_feed == std::string_view::npos) return false;
        project_switches.remove_prefix(line_feed + 1);
    }
}

std::string Advice::title(std::string_view entry_summary) const {
    return std::string(is_recommended() ? "Recommended setting for this PC: " : "Possible setting for this PC: ") +
           std::string(entry_summary);
}

// The evidence text is placed in mid-sentence, which is why those texts start in lower case and
// carry no full stop.
std::string Advice::detail() const {
    return switch_text + ": " + std::string(evidence_text(evidence)) + ". Source: " + source +
           ". The launcher does not set it; Apply under Possible settings adds it to this project's switches.";
}

json::ReadResult<std::vector<Condition>> json_read_conditions(json::Cursor& cursor) {
    std::vector<Condition> out;
    if (auto ok = json::read_at<std::vector<Condition>, json::ListCodec<ConditionCodec>>(cursor, out); !ok)
        return std::unexpected(ok.error());
    return out;
}

// The position in the codec's name list is cast straight to the enum, so both must keep the same
// order. An unknown name gives an error that is also passed the known names.
json::ReadResult<ConditionKind> visit_condition_kind(std::string_view name) {
    const auto& names = ExternalCodec::descriptor.names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<ConditionKind>(i);
    return std::unexpected(json::tree_error(json::msg::unknown_variant(name, names)));
}

json::ReadResult<Evidence> visit_advice_evidence(json::Cursor& cursor) { return read_one<Evidence>(cursor); }

json::ReadResult<IssueStatus> visit_issue_status(json::Cursor& cursor) { return read_one<IssueStatus>(cursor); }

// Stops at the first failure, and the order decides which message the user sees: schema,
// conflicting entry fields, switch, source, then conditions. The check for an empty list comes
// before the search, which would find nothing bad in it and let the advice through.
std::expected<void, std::string> check_advice(std::string_view entry_id, const Advice& advice,
                                              std::uint32_t manifest_schema, bool entry_names_gpu_vendor_or_symptom) {
    if (manifest_schema != 2) return refuse(entry_id, ": advice needs schema 2");
    if (entry_names_gpu_vendor_or_symptom)
        return refuse(entry_id, ": an entry with advice names its hardware in advice.when, not gpu_vendor or symptom");
    if (!is_valid_switch(advice.switch_text)) return refuse(entry_id, ": advice.switch must be QUASTEL_NAME=value");
    if (records::remote_text::trim_white_space(advice.source).empty())
        return refuse(entry_id, ": advice.source is required");
    if (advice.when.empty()) return refuse(entry_id, ": advice.when needs at least one hardware condition");
    // Only the first bad condition is reported, with its value: a RamGbAtLeast of 0 ends the
    // message with "RamGbAtLeast(0.0)".
    const auto bad = std::ranges::find_if(advice.when, [](const Condition& c) { return !has_good_value(c); });
    if (bad != advice.when.end())
        return refuse(entry_id, ": advice.when has a condition with a bad value: " + condition_text(*bad));
    return {};
}

std::string ConditionCodec::wanted() { return ExternalCodec::wanted(); }

// A bare string never succeeds, since a condition needs a value beside its name. Reading it here
// separates two mistakes: an unknown name is reported as such, a known one as lacking its value.
json::Status ConditionCodec::read(json::Cursor& c, Condition& out) {
    if (c.peek() != '"') return ExternalCodec::read(c, out);
    std::string scratch;
    auto name = c.read_string(scratch);
    if (!name) return std::unexpected(name.error());
    const auto& names = ExternalCodec::descriptor.names;
    if (std::ranges::find(names, *name) == names.end())
        return std::unexpected(c.error_at_last_read(json::msg::unknown_variant(*name, names)));
    return std::unexpected(c.error_at_last_read(unit_variant_error()));
}

json::Status ConditionCodec::read(const json::Value& v, json::TreeForm form, Condition& out) {
    const std::string* name = v.if_string();
    if (name == nullptr) return ExternalCodec::read(v, form, out);
    // The kind itself is not used; the call serves to put the unknown-name error ahead of the
    // missing-value one, as in the cursor overload.
    if (auto kind = visit_condition_kind(*name); !kind) return std::unexpected(kind.error());
    return std::unexpected(json::tree_error(unit_variant_error()));
}

void ConditionCodec::write(json::Writer& w, const Condition& c) { ExternalCodec::write(w, c); }

json::Value ConditionCodec::to_value(const Condition& c, json::ValueSink& sink) {
    return ExternalCodec::to_value(c, sink);
}

}  // namespace kelvoranth::known_problems
