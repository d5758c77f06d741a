#pragma once
// The TypeScript form of the action table: each field's codec names its type,
// and the records and enums that actions carry become named declarations the
// first time a field refers to them, after those they refer to themselves.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "actions/actions.h"
#include "records/finite.h"
#include "records/unit_name.h"

namespace gen_action_types {

namespace json = kelvoranth::json;
namespace actions = kelvoranth::actions;
namespace records = kelvoranth::records;

class Module {
public:
    // True the first time a name is seen: the caller then adds its declaration.
    bool claim(std::string_view name) { return declared_.emplace(name).second; }
    void declare(std::string text) { declarations_.push_back(std::move(text)); }
    [[nodiscard]] const std::vector<std::string>& declarations() const { return declarations_; }

private:
    std::set<std::string, std::less<>> declared_;
    std::vector<std::string> declarations_;
};

inline std::string quoted(std::string_view text) { return fmt::format("'{}'", text); }

template <class Codec>
struct Ts;

template <>
struct Ts<json::StringCodec> {
    static std::string ref(Module&) { return "string"; }
};
template <>
struct Ts<json::BoolCodec> {
    static std::string ref(Module&) { return "boolean"; }
};
template <class I, json::Name N>
struct Ts<json::IntegerCodec<I, N>> {
    static std::string ref(Module&) { return "number"; }
};
template <class F>
struct Ts<json::FloatCodec<F>> {
    static std::string ref(Module&) { return "number"; }
};
template <class F>
struct Ts<records::FiniteCodec<F>> {
    static std::string ref(Module&) { return "number"; }
};
template <class C>
struct Ts<json::OptionalCodec<C>> {
    static std::string ref(Module& m) { return Ts<C>::ref(m) + " | null"; }
};
template <class C>
struct Ts<json::ListCodec<C>> {
    static std::string ref(Module& m) {
        const std::string element = Ts<C>::ref(m);
        return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
    }
};

// Unit enums are their wire names, which is what the page sends.
template <class E>
struct Ts<json::UnitEnumCodec<E>> {
    static std::string ref(Module& m) {
        using Codec = json::UnitEnumCodec<E>;
        const std::string_view name = Codec::descriptor.name;
        if (m.claim(name)) {
            std::vector<std::string> names;
            for (const std::string_view wire : Codec::names) names.push_back(quoted(wire));
            m.declare(fmt::format("export type {} = {};\n", name, fmt::join(names, " | ")));
        }
        return std::string(name);
    }
};
template <class E>
struct Ts<records::UnitNameCodec<E>> : Ts<json::UnitEnumCodec<E>> {};

// One member per field: a required field must be there, an optional or
// defaulted one may be left out (and an optional one may be null).
template <class R>
std::vector<std::string> members_of(Module& m) {
    using Codec = json::RecordCodec<R>;
    std::vector<std::string> members;
    // clang-format off
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                const auto& field = std::get<I>(Codec::descriptor.fields);
                const bool may_be_absent = field.absence != json::Absence::required;
                members.push_back(fmt::format("{}{}: {}", field.key, may_be_absent ? "?" : "",
                                              Ts<typename Codec::template field_codec<I>>::ref(m)));
            }(),
            ...);
    }(std::make_index_sequence<Codec::field_count>{});
    // clang-format on
    return members;
}

template <class R>
struct Ts<json::RecordCodec<R>> {
    static std::string ref(Module& m) {
        const std::string_view name = json::RecordCodec<R>::descriptor.name;
        if (m.claim(name)) {
            std::string text = fmt::format("export interface {} {{\n", name);
            for (const std::string& member : members_of<R>(m)) text += fmt::format("  {};\n", member);
            text += "}\n";
            m.declare(std::move(text));
        }
        return std::string(name);
    }
};

// An internally tagged enum in its object form: the tag and the variant's fields.
template <class E>
struct Ts<json::InternalEnumCodec<E>> {
    static std::string ref(Module& m) {
        using Codec = json::InternalEnumCodec<E>;
        const std::string_view name = Codec::descriptor.name;
        if (!m.claim(name)) return std::string(name);
        std::string text = fmt::format("export type {} =\n", name);
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (
                [&] {
                    using A = std::variant_alternative_t<I, E>;
                    std::vector<std::string> members{
                        fmt::format("{}: {}", Codec::descriptor.tag, quoted(Codec::descriptor.names[I]))};
                    if constexpr (!std::is_same_v<A, json::Unit>)
                        for (std::string& member : members_of<A>(m)) members.push_back(std::move(member));
                    text += fmt::format("  | {{ {} }}{}\n", fmt::join(members, "; "), I + 1 == Codec::count ? ";" : "");
                }(),
                ...);
        }(std::make_index_sequence<Codec::count>{});
        // clang-format on
        m.declare(std::move(text));
        return std::string(name);
    }
};
template <>
struct Ts<actions::SaveChoiceCodec> : Ts<actions::SaveChoiceCodec::Wire> {};

// The whole file: the named types, `Action` as a union tagged on `type`, and
// the wire names in index order.
std::string action_module();

}  // namespace gen_action_types
