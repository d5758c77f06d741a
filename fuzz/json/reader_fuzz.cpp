// Feeds arbitrary bytes to the strict reader in every form. Besides memory and
// undefined-behaviour faults it checks that what parses writes back to text
// that parses to the same tree, and that errors of the text forms carry a place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace fuzzing {

namespace json = kelvoranth::json;

enum class Mode { off, on, auto_ };
constexpr auto describe_json(json::Type<Mode>) {
    return json::unit_enum<Mode>("Mode", {{"off", Mode::off}, {"on", Mode::on}, {"auto", Mode::auto_}});
}

struct Inner {
    std::optional<std::string> tag;
    std::vector<std::uint32_t> counts;
    float scale = 1.0F;
};
constexpr auto describe_json(json::Type<Inner>) {
    return json::record<Inner>("Inner", json::optional("tag", &Inner::tag), json::defaulted("counts", &Inner::counts),
                               json::defaulted("scale", &Inner::scale));
}

struct Doc {
    std::string name;
    std::int32_t delta = 0;
    double mean = 0.0;
    Mode mode = Mode::off;
    std::map<std::string, Inner> inner;
    json::Value extra;
};
constexpr auto describe_json(json::Type<Doc>) {
    return json::record<Doc>("Doc", json::required("name", &Doc::name), json::defaulted("delta", &Doc::delta),
                             json::defaulted("mean", &Doc::mean), json::defaulted("mode", &Doc::mode),
                             json::defaulted("inner", &Doc::inner), json::defaulted("extra", &Doc::extra));
}

void require(bool condition) {
    if (!condition) std::abort();
}

template <class T>
void check_place(const json::ReadResult<T>& result) {
    if (!result) require(result.error().line >= 1);
}

}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzzing;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto tree = json::parse_bytes(bytes);
    check_place(tree);
    if (tree) {
        for (const auto layout : {json::compact_layout, json::pretty_value_layout}) {
            const std::string text = json::to_text(*tree, layout);
            const auto again = json::parse_bytes(text);
            require(again.has_value() && *again == *tree);
        }
        (void)json::read_value<Doc>(*tree);
        (void)json::read_payload<Doc>(*tree);
    }

    const auto doc = json::read_bytes<Doc>(bytes);
    check_place(doc);
    if (doc) {
        // An f32 given 1e39 reads as infinity, which has no stored form.
        if (const auto stored = json::store_compact(*doc)) require(json::read_text<Doc>(*stored).has_value());
        (void)json::write_pretty(*doc);
        (void)json::to_value(*doc);
    }
    check_place(json::read_text<Doc>(bytes, json::ReadOptions{.skipped_values_use_allowance = true}));
    return 0;
}
