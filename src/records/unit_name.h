#pragma once
// records/unit_name.h: the settings readers' form of a unit enum (a name, or a
// one-member object whose value is null), refusing every other kind of value
// as a wrong type that wants "string or map". Any thread.

#include "json/json.h"

namespace kelvoranth::records {

template <class E>
struct UnitNameCodec {
    using type = E;
    using Inner = json::UnitEnumCodec<E>;
    static std::string wanted() { return Inner::wanted(); }
    static json::Status read(json::Cursor& c, E& out) {
        const int ch = c.peek();
        if (ch != '"' && ch != '{') return std::unexpected(c.unexpected(json::msg::wanted_string_or_map));
        return Inner::read(c, out);
    }
    static json::Status read(const json::Value& v, json::TreeForm form, E& out) { return Inner::read(v, form, out); }
    static void write(json::Writer& w, E e) { Inner::write(w, e); }
    static json::Value to_value(E e, json::ValueSink& sink) { return Inner::to_value(e, sink); }
};

}  // namespace kelvoranth::records
