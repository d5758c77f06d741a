/*
 * Builds JSON text by appending to one string, along two paths that share the escaping, the number
 * formats and the indentation. The streaming calls run before_value first, which places the comma
 * and line feed from the marks kept for open containers, so begin and end calls must pair up and
 * each member's value must follow its key. A whole tree takes the second path: one before_value
 * for its root, then a loop with its own stack that works out separators from positions and leaves
 * the marks alone.
 */
#include "json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "json/plain_run_impl.h"

namespace kelvoranth::json {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// 0: copy; 'u': \u00xx; otherwise the letter after the backslash.
constexpr auto escape_table = [] {
    std::array<char, 256> table{};
    // Order matters: the whole range below 0x20 is first marked 'u', then the five control
    // characters with a short form overwrite their entries.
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

// Asks for the heap part of a value ahead of its turn: a tree's strings and
// containers lie scattered, and the walk is bound by waiting for them.
void prefetch_heap(const Value& value) {
    // Only a hint, with no effect on the text. An empty object is passed over because its begin()
    // must not be dereferenced, while data() of an empty string or array merely yields an address.
    if (const std::string* text = value.if_string())
        __builtin_prefetch(text->data());
    else if (const Array* array = value.if_array())
        __builtin_prefetch(array->data());
    else if (const Object* object = value.if_object(); object != nullptr && !object->empty())
        __builtin_prefetch(&*object->begin());
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
    // Most keys and strings need no escape: they are copied in one piece.
    const std::size_t plain = plain_run_end(text);
    if (plain == text.size()) {
        // Grows once by the text and its two quotation marks: three bytes added at size 10 resize
        // to 15, with the marks at 10 and 14. `text` must not point into `out`, since resizing may
        // move that storage.
        const std::size_t at = out.size();
        out.resize(at + text.size() + 2);
        char* place = out.data() + at;
        place[0] = '"';
        std::memcpy(place + 1, text.data(), text.size());
        place[text.size() + 1] = '"';
        return;
    }
    out += '"';
    // `run` marks the first byte not yet copied. It starts at 0 although the scan starts at
    // `plain`, so the first escape also flushes the plain prefix. For a"b the scan stops at 1,
    // writes a and \", sets run to 2, and the b is left to the append after the loop.
    std::size_t run = 0;
    for (std::size_t i = plain; i < text.size(); ++i) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes. Their entries are 0,
        // so UTF-8 sequences are copied unchanged.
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

void Writer::new_line() { indent_line(has_value_.size()); }

// before_value must run before the push, so that the comma and the mark go to the enclosing
// container and not to the one being opened.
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

// Needs an open container, as back() on an empty vector is undefined. The mark is read before the
// pop, and the pop comes before new_line, which indents by the number of containers still open;
// the bracket thus lines up with its opening line. Without members no line is started and the
// result is {}.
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

// The key takes the comma and the new line for the whole member; after_key_ then makes the next
// before_value return at once, so the value stays behind its colon. last_key_ is a view, so the
// characters of `name` must outlive the writes that may report it.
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
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room here or in the signed form. It writes no terminator, hence the append up to `end`.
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

// Called after before_value has placed the separator. Null is written even when the write is
// refused, so the text stays well formed and the failure shows only in error(). The first failure
// is kept; later ones do not replace its key.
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
    before_value();
    write_tree(tree);
}

// The whole tree in one loop over an explicit stack of open containers. The
// separators are known from where each container stands, so the per-value
// bookkeeping of the streaming calls is not needed here.
void Writer::write_tree(const Value& tree) {
    // `index` is the next child to write, so 0 also means that no comma is due yet.
    struct Frame {
        const Value* container;
        std::size_t index;
    };
    const bool indented = options_.indent == Indent::two_spaces;
    // A tree may be written inside containers opened by the streaming calls. With one open, a root
    // array has its children at depth 2 (four spaces) and its closing bracket at depth 1.
    const std::size_t outer_depth = has_value_.size();
    std::vector<Frame> stack;
    // Each round writes `next` if it is set, then goes on with the innermost open container, which
    // either supplies another `next` or is closed.
    const Value* next = &tree;
    while (true) {
        if (next != nullptr) {
            const Value& v = *next;
            next = nullptr;
            switch (v.kind()) {
                case Value::Kind::null: out_ += "null"; break;
                case Value::Kind::boolean: out_ += *v.if_bool() ? "true" : "false"; break;
                case Value::Kind::unsigned_integer: {
                    char buffer[24];
                    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *v.if_unsigned()).ptr);
                    break;
                }
                case Value::Kind::negative_integer: {
                    char buffer[24];
                    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *v.if_negative()).ptr);
                    break;
                }
                case Value::Kind::floating: {
                    // A tree's non-finite float is null in every layout.
                    const double d = *v.if_float();
                    if (std::isfinite(d))
                        append_f64(out_, d, options_.floats);
                    else
                        out_ += "null";
                    break;
                }
                case Value::Kind::string: append_escaped(out_, *v.if_string()); break;
                case Value::Kind::array:
                    // Empty containers are finished here and never pushed, so a frame always has
                    // at least one child and its closing bracket can take its own line without a
                    // check.
                    if (v.if_array()->empty()) {
                        out_ += "[]";
                    } else {
                        out_ += '[';
                        stack.push_back(Frame{&v, 0});
                    }
                    break;
                case Value::Kind::object:
                    if (v.if_object()->empty()) {
                        out_ += "{}";
                    } else {
                        out_ += '{';
                        stack.push_back(Frame{&v, 0});
                    }
                    break;
            }
        }
        // Reached with an empty stack when the root was a scalar or an empty container, or once
        // the root's own frame has been popped.
        if (stack.empty()) return;
        // This reference is valid only until the next push_back, so the index is advanced below
        // before the child is handled in the following round.
        Frame& top = stack.back();
        const std::size_t depth = outer_depth + stack.size();
        if (const Array* array = top.container->if_array()) {
            if (top.index < array->size()) {
                if (top.index != 0) out_ += ',';
                if (indented) indent_line(depth);
                next = &(*array)[top.index++];
                // The index already points past the child about to be written, so this fetches the
                // sibling after it.
                if (top.index < array->size()) prefetch_heap((*array)[top.index]);
                continue;
            }
            if (indented) indent_line(depth - 1);
            out_ += ']';
        } else {
            const Object& object = *top.container->if_object();
            if (top.index < object.size()) {
                if (top.index != 0) out_ += ',';
                if (indented) indent_line(depth);
                const auto& member = *(object.begin() + static_cast<std::ptrdiff_t>(top.index++));
                if (top.index < object.size())
                    prefetch_heap((object.begin() + static_cast<std::ptrdiff_t>(top.index))->second);
                append_escaped(out_, member.first);
                out_ += indented ? ": " : ":";
                last_key_ = member.first;
                next = &member.second;
                continue;
            }
            if (indented) indent_line(depth - 1);
            out_ += '}';
        }
        // Both branches `continue` while children remain, so only a container whose bracket has
        // just been written gets here.
        stack.pop_back();
    }
}

void Writer::indent_line(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

// No walk ahead to size the text: a tree too large for the caches is then
// fetched twice, which costs more than the text's doublings as it grows.
std::string to_text(const Value& tree, WriteOptions options) {
    Writer writer(options);
    // No error check is needed: the tree walk writes non-finite floats as null itself and never
    // sets the error, whatever the options say.
    writer.value(tree);
    return writer.take();
}

}  // namespace kelvoranth::json
