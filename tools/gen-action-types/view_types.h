#pragma once
// The TypeScript form of what the back end writes for the page: the view
// snapshot and the answers of the page commands. Unlike the action module
// (what the page sends, so a defaulted field may be left out), this follows
// the writers: every key is written, null standing for none, except the keys
// a record leaves out when they are empty or none; those are optional members.
// Besides the types the module exports, per record, its keys, the keys that
// may be missing and the records nested under each key, so page tests can
// check a made-up snapshot object by object.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/bench_aggregate.h"
#include "typescript.h"
#include "view/row_records.h"

namespace gen_action_types {

// Where a nested record sits under a key: the value itself, each element of
// a list, or each value of a map.
struct NestedRecord {
    std::string shape;  // "one", "list" or "map"
    std::string record;
};

struct RecordShape {
    std::vector<std::string> keys;
    std::vector<std::string> omissible;
    std::map<std::string, NestedRecord> nested;
};

class ViewModule : public Module {
public:
    void note(std::string name, RecordShape shape) { shapes_.emplace(std::move(name), std::move(shape)); }
    [[nodiscard]] const std::map<std::string, RecordShape>& shapes() const { return shapes_; }

private:
    std::map<std::string, RecordShape> shapes_;
};

// A record named like one of TypeScript's own types is renamed.
inline std::string ts_record_name(std::string_view name) {
    if (name == "Record") return "ReleaseRecord";
    return std::string(name);
}

template <class Codec>
struct Nested {
    static std::optional<NestedRecord> of() { return std::nullopt; }
};
template <class R>
struct Nested<json::RecordCodec<R>> {
    static std::optional<NestedRecord> of() {
        return NestedRecord{"one", ts_record_name(json::RecordCodec<R>::descriptor.name)};
    }
};
template <class C>
struct Nested<json::OptionalCodec<C>> : Nested<C> {};
template <class C>
struct Nested<json::ListCodec<C>> {
    static std::optional<NestedRecord> of() {
        std::optional<NestedRecord> inner = Nested<C>::of();
        if (inner) inner->shape = "list";
        return inner;
    }
};
template <class C, class Cmp>
struct Nested<json::MapCodec<C, Cmp>> {
    static std::optional<NestedRecord> of() {
        std::optional<NestedRecord> inner = Nested<C>::of();
        if (inner) inner->shape = "map";
        return inner;
    }
};

// The written form of a record's type; the view's own codecs map like the
// action module's, with maps, pairs and free values added.
template <class Codec>
struct Written : Ts<Codec> {};

template <class C>
struct Written<json::OptionalCodec<C>> {
    static std::string ref(ViewModule& m) { return Written<C>::ref(m) + " | null"; }
};
template <class C>
struct Written<json::ListCodec<C>> {
    static std::string ref(ViewModule& m) {
        const std::string element = Written<C>::ref(m);
        return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
    }
};
template <class C, class Cmp>
struct Written<json::MapCodec<C, Cmp>> {
    static std::string ref(ViewModule& m) { return "Record<string, " + Written<C>::ref(m) + ">"; }
};
template <class A, class B>
struct Written<json::PairCodec<A, B>> {
    static std::string ref(ViewModule& m) { return "[" + Written<A>::ref(m) + ", " + Written<B>::ref(m) + "]"; }
};
template <>
struct Written<json::ValueCodec> {
    static std::string ref(ViewModule&) { return "unknown"; }
};
template <>
struct Written<kelvoranth::bench::IqrCodec> {
    static std::string ref(ViewModule&) { return "[number, number]"; }
};

template <class R>
struct Written<json::RecordCodec<R>> {
    static std::string ref(ViewModule& m) {
        using Codec = json::RecordCodec<R>;
        const std::string name = ts_record_name(Codec::descriptor.name);
        if (!m.claim(name)) return name;
        RecordShape shape;
        std::vector<std::string> members;
        // clang-format off
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (
                [&] {
                    const auto& field = std::get<I>(Codec::descriptor.fields);
                    using FieldCodec = typename Codec::template field_codec<I>;
                    const std::string key(field.key);
                    const bool omissible = field.omit != json::Omit::never;
                    shape.keys.push_back(key);
                    if (omissible) shape.omissible.push_back(key);
                    if (std::optional<NestedRecord> nested = Nested<FieldCodec>::of()) shape.nested[key] = *nested;
                    members.push_back(fmt::format("{}{}: {}", key, omissible ? "?" : "", Written<FieldCodec>::ref(m)));
                }(),
                ...);
        }(std::make_index_sequence<Codec::field_count>{});
        // clang-format on
        std::string text = fmt::format("export interface {} {{\n", name);
        for (const std::string& member : members) text += fmt::format("  {};\n", member);
        text += "}\n";
        m.declare(std::move(text));
        m.note(name, std::move(shape));
        return name;
    }
};
// The list rows' codec writes a row as its record does, reusing kept texts.
template <>
struct Nested<kelvoranth::view::ListedRowCodec> : Nested<json::RecordCodec<kelvoranth::view::ProjectRow>> {};
template <>
struct Written<kelvoranth::view::ListedRowCodec> : Written<json::RecordCodec<kelvoranth::view::ProjectRow>> {};

// The whole file: every record of the snapshot and the answers, then the
// table of record shapes. Fails with a sentence when a hand-kept answer
// record no longer has the keys its writer writes.
std::string view_module();

// Empty when every answer written by hand-made writers still has the keys
// its mirror in the generator declares; else one line per difference.
std::string answer_drift();

}  // namespace gen_action_types
