#include "json/writer.h"

#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace kelvoranth::json {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// 0: copy; 'u': \u00xx; otherwise the letter after the backslash.
constexpr auto escape_table = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char kind = escape_table[static_cast<unsigned char>(text[i])];
        if (kind == 0) continue;
        out.append(text.data() + run, i - run);
        out += '\\';
        if (kind == 'u') {
            const auto byte = static_cast<unsigned char>(text[i]);
            out += "u00";
            out += hex_digits[byte >> 4];
            out += hex_digits[byte & 0xF];
        } else {
            out += kind;
        }
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void Writer::new_line() {
    out_ += '\n';
    out_.append(has_value_.size() * 2, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_value_.empty()) return;
    if (has_value_.back() != 0) out_ += ',';
    has_value_.back() = 1;
    if (options_.indent == Indent::two_spaces) new_line();
}

void Writer::begin_object() {
    before_value();
    out_ += '{';
    has_value_.push_back(0);
}

void Writer::begin_array() {
    before_value();
    out_ += '[';
    has_value_.push_back(0);
}

void Writer::end_object() {
    const bool had_value = has_value_.back() != 0;
    has_value_.pop_back();
    if (had_value && options_.indent == Indent::two_spaces) new_line();
    out_ += '}';
}

void Writer::end_array() {
    const bool had_value = has_value_.back() != 0;
    has_value_.pop_back();
    if (had_value && options_.indent == Indent::two_spaces) new_line();
    out_ += ']';
}

void Writer::key(std::string_view name) {
    before_value();
    append_escaped(out_, name);
    out_ += options_.indent == Indent::two_spaces ? ": " : ":";
    after_key_ = true;
    last_key_ = name;
}

void Writer::null() {
    before_value();
    out_ += "null";
}

void Writer::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void Writer::unsigned_integer(std::uint64_t value) {
    before_value();
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
}

void Writer::signed_integer(std::int64_t value) {
    before_value();
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
}

void Writer::not_finite() {
    if (options_.non_finite == NonFinite::refuse && !error_)
        error_ = JsonWriteError{fmt::format("The number of `{}` is not finite, so it cannot be written.", last_key_)};
    out_ += "null";
}

void Writer::f64(double value) {
    before_value();
    if (!std::isfinite(value)) return not_finite();
    append_f64(out_, value, options_.floats);
}

void Writer::f32(float value) {
    before_value();
    if (!std::isfinite(value)) return not_finite();
    append_f32(out_, value, options_.floats);
}

void Writer::string(std::string_view text) {
    before_value();
    append_escaped(out_, text);
}

void Writer::value(const Value& tree) {
    // An explicit stack of open containers and where each one stands.
    struct Frame {
        const Value* container;
        std::size_t index;
        Object::const_iterator member;
    };
    std::vector<Frame> stack;
    const Value* next = &tree;
    while (true) {
        if (next != nullptr) {
            const Value& v = *next;
            next = nullptr;
            switch (v.kind()) {
            case Value::Kind::null: null(); break;
            case Value::Kind::boolean: boolean(*v.if_bool()); break;
            case Value::Kind::unsigned_integer: unsigned_integer(*v.if_unsigned()); break;
            case Value::Kind::negative_integer: signed_integer(*v.if_negative()); break;
            case Value::Kind::floating: {
                const double d = *v.if_float();
                before_value();
                if (std::isfinite(d))
                    append_f64(out_, d, options_.floats);
                else
                    out_ += "null";
                break;
            }
            case Value::Kind::string: string(*v.if_string()); break;
            case Value::Kind::array:
                begin_array();
                stack.push_back(Frame{&v, 0, {}});
                break;
            case Value::Kind::object:
                begin_object();
                stack.push_back(Frame{&v, 0, v.if_object()->begin()});
                break;
            }
        }
        if (stack.empty()) return;
        Frame& top = stack.back();
        if (const Array* array = top.container->if_array()) {
            if (top.index < array->size()) {
                next = &(*array)[top.index++];
                continue;
            }
            end_array();
        } else {
            const Object* object = top.container->if_object();
            if (top.member != object->end()) {
                key(top.member->first);
                next = &top.member->second;
                ++top.member;
                continue;
            }
            end_object();
        }
        stack.pop_back();
    }
}

std::string to_text(const Value& tree, WriteOptions options) {
    Writer writer(options);
    writer.value(tree);
    return writer.take();
}

}  // namespace kelvoranth::json
