// Feeds arbitrary JSON to the action decoder. Besides memory and undefined-
// behaviour faults it checks that a refusal is a text without a place, and
// that a decoded action, written and decoded again, is the same action.
// Run with -dict=fuzz/actions/actions.dict and the seeds beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "actions/actions.h"

namespace {

namespace json = kelvoranth::json;
namespace actions = kelvoranth::actions;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto tree = json::parse_bytes(bytes);
    if (!tree) return 0;
    const auto action = actions::decode_action(*tree);
    if (!action) {
        require(!action.error().message.empty() && action.error().line == 0);
        return 0;
    }
    const std::string text = actions::write_action(*action);
    const auto again_tree = json::parse_text(text);
    require(again_tree.has_value());
    const auto again = actions::decode_action(*again_tree);
    require(again.has_value() && *again == *action && actions::write_action(*again) == text);
    return 0;
}
