// application/x-www-form-urlencoded query pairs.
#include <string>
#include <string_view>
#include <vector>

#include "net/url.h"
#include "net/url_impl.h"

namespace kelvoranth::net {

namespace {

// Reads and writes form-encoded query pairs: parse_form splits the raw text first and decodes each
// name and value afterwards, so an escaped "&" or "=" never acts as a separator. Decoding turns
// "+" into a space before it undoes escapes, which keeps "a%2Bb+c" as "a+b c", and mends UTF-8
// last, once the bytes are whole.
std::string decode_form_text(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == '+') c = ' ';
    }
    return detail::valid_utf8(detail::percent_decode(spaced));
}

void append_form_text(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Handled ahead of the form set, which would write a space as "%20".
        if (c == ' ') {
            out.push_back('+');
        } else {
            detail::append_percent_encoded(out, static_cast<unsigned char>(c), detail::EncodeSet::form);
        }
    }
}

}  // namespace

std::vector<FormPair> parse_form(std::string_view query) {
    std::vector<FormPair> pairs;
    std::size_t start = 0;
    // An empty query passes once with an empty sequence and yields no pairs; at the end, start
    // becomes size + 1 and stops the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view sequence = query.substr(start, end - start);
        if (!sequence.empty()) {
            // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "a" alone gets an empty
            // value.
            const std::size_t equals = sequence.find('=');
            const std::string_view name = sequence.substr(0, equals);
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : sequence.substr(equals + 1);
            pairs.push_back({decode_form_text(name), decode_form_text(value)});
        }
        start = end + 1;
    }
    return pairs;
}

std::string serialize_form(std::span<const FormPair> pairs) {
    std::string out;
    for (const FormPair& pair : pairs) {
        // Even an empty first pair has written "=", so the separator is not lost: ("", "") then
        // ("a", "b") gives "=&a=b".
        if (!out.empty()) out.push_back('&');
        // Names and values are UTF-8 on the wire: broken input is mended first.
        append_form_text(out, detail::valid_utf8(pair.name));
        out.push_back('=');
        append_form_text(out, detail::valid_utf8(pair.value));
    }
    return out;
}

}  // namespace kelvoranth::net
