#include "json/value.h"

namespace kelvoranth::json {
namespace {

bool has_children(const Value& value) {
    if (const Array* array = value.if_array()) return !array->empty();
    if (const Object* object = value.if_object()) return !object->empty();
    return false;
}

// Empties a container from the leaves up. Recursion stays shallow: below
// `depth_limit` a nested child goes to the work list instead, so a tree nested
// a million levels deep never exhausts the stack, while an ordinary tree never
// touches the list at all.
constexpr int depth_limit = 64;

void clear_nested(Value& value, int depth, std::vector<Value>& pending) {
    auto clear_child = [&](Value& child) {
        if (!has_children(child)) return;
        if (depth < depth_limit)
            clear_nested(child, depth + 1, pending);
        else
            pending.push_back(std::move(child));
    };
    if (Array* array = value.if_array()) {
        for (Value& child : *array) clear_child(child);
        array->clear();
    } else if (Object* object = value.if_object()) {
        for (auto& member : *object) clear_child(member.second);
        object->clear();
    }
}

bool key_before(const Object::value_type& a, const Object::value_type& b) {
    return std::string_view(a.first) < std::string_view(b.first);
}

}  // namespace

Object::Object(std::initializer_list<value_type> members) {
    members_.reserve(members.size());
    for (const value_type& member : members) emplace(member.first, member.second);
}

Object Object::from_unordered(Members members) {
    Object object;
    if (!std::is_sorted(members.begin(), members.end(), key_before)) {
        std::stable_sort(members.begin(), members.end(), key_before);
    }
    // Sorted (stably), so a repeated key is a run of neighbours in text order:
    // the last of each run stays.
    bool repeated = false;
    for (std::size_t i = 1; i < members.size() && !repeated; ++i) repeated = members[i - 1].first == members[i].first;
    if (!repeated) {
        object.members_ = std::move(members);
        return object;
    }
    object.members_.reserve(members.size());
    for (value_type& member : members) {
        if (!object.members_.empty() && object.members_.back().first == member.first)
            object.members_.back().second = std::move(member.second);
        else
            object.members_.push_back(std::move(member));
    }
    return object;
}

Object::size_type Object::erase(std::string_view key) {
    const const_iterator member = std::as_const(*this).find(key);
    if (member == end()) return 0;
    members_.erase(member);
    return 1;
}

Value::~Value() { release_children(); }

// No destructor ever runs on a value that still holds a nested container:
// every container is emptied, leaves first, before its storage goes.
void Value::release_children() noexcept {
    if (!has_children(*this)) return;
    std::vector<Value> pending;
    clear_nested(*this, 0, pending);
    while (!pending.empty()) {
        Value last = std::move(pending.back());
        pending.pop_back();
        clear_nested(last, 0, pending);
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
