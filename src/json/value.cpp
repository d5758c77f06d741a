#include "json/value.h"

namespace kelvoranth::json {
namespace {

void move_children(Value& value, std::vector<Value>& pending) {
    if (Array* array = value.if_array()) {
        for (Value& child : *array) pending.push_back(std::move(child));
        array->clear();
    } else if (Object* object = value.if_object()) {
        for (auto& member : *object) pending.push_back(std::move(member.second));
        object->clear();
    }
}

bool has_children(const Value& value) {
    if (const Array* array = value.if_array()) return !array->empty();
    if (const Object* object = value.if_object()) return !object->empty();
    return false;
}

}  // namespace

Value::~Value() { release_children(); }

// Children are moved into a flat work list before their parent dies, so no
// destructor ever runs on a value that still holds a nested container.
void Value::release_children() noexcept {
    if (!has_children(*this)) return;
    std::vector<Value> pending;
    move_children(*this, pending);
    while (!pending.empty()) {
        Value last = std::move(pending.back());
        pending.pop_back();
        move_children(last, pending);
    }
}

double Value::number_as_double() const noexcept {
    if (const auto* u = if_unsigned()) return static_cast<double>(*u);
    if (const auto* i = if_negative()) return static_cast<double>(*i);
    if (const auto* f = if_float()) return *f;
    return 0.0;
}

const Value* Value::find(std::string_view key) const {
    const Object* object = if_object();
    if (object == nullptr) return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

}  // namespace kelvoranth::json
