/*
 * Reads a catalogue, one flat JSON object of string keys and string values, into a list of pairs
 * in file order. The reader makes a single forward pass: object drives it, string decodes each key
 * and value, and escape and hex4 handle what follows a backslash. They share position_, which each
 * moves past what it has read. The first error gives nullopt all the way up, so a caller gets the
 * whole catalogue or none of it.
 */
#include "i18n/catalog_reader_impl.h"

#include <unordered_map>

#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n::detail {

namespace {

// Strict JSON (RFC 8259) for the one shape a catalogue has. The program's JSON module is not
// used: translation must not depend on it.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<CatalogPairs> object() {
        CatalogPairs pairs;
        std::unordered_map<std::string, std::size_t> index;
        skip_white_space();
        if (!take('{')) return std::nullopt;
        skip_white_space();
        if (!take('}')) {
            while (true) {
                skip_white_space();
                std::optional<std::string> key = string();
                if (!key) return std::nullopt;
                skip_white_space();
                if (!take(':')) return std::nullopt;
                skip_white_space();
                std::optional<std::string> value = string();
                if (!value) return std::nullopt;
                // A repeated key keeps its first place and takes the last value:
                // {"a":"1","b":"2","a":"3"} gives a=3, then b=2.
                if (const auto seen = index.find(*key); seen != index.end()) {
                    pairs[seen->second].second = std::move(*value);
                } else {
                    // The index entry comes first: it copies the key before the next line moves it
                    // away, and pairs.size() is still the place the new pair will take.
                    index.emplace(*key, pairs.size());
                    pairs.emplace_back(std::move(*key), std::move(*value));
                }
                skip_white_space();
                if (take('}')) break;
                // After a comma the loop demands another key, so {"a":"1",} is refused.
                if (!take(',')) return std::nullopt;
            }
        }
        skip_white_space();
        // Anything but white space after the closing brace refuses the whole text.
        if (position_ != text_.size()) return std::nullopt;
        return pairs;
    }

private:
    void skip_white_space() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++position_;
        }
    }

    // Moves on only when the character matches, so a caller can try one character and then another
    // at the same place.
    bool take(char c) {
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    std::optional<unsigned> hex4() {
        // Checked once for all four digits, so the reads in the loop need no bounds test.
        if (text_.size() - position_ < 4) return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[position_++];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            // Each digit shifts the earlier ones up by four bits: "00e9" ends as 14 * 16 + 9 =
            // 233.
            value = value * 16 + digit;
        }
        return value;
    }

    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (position_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[position_]);
            if (byte == '"') {
                ++position_;
                return out;
            }
            // JSON allows control characters in a string only as escapes, so a raw line break or
            // tab is refused.
            if (byte < 0x20) return std::nullopt;
            if (byte == '\\') {
                // escape expects to start at the character after the backslash.
                ++position_;
                if (!escape(out)) return std::nullopt;
                continue;
            }
            const DecodedChar c = decode_utf8(text_.substr(position_));
            if (c.code_point == U'\uFFFD' && c.length == 1 && byte >= 0x80) {
                // A genuine U+FFFD takes three bytes; one byte means the text is not UTF-8.
                return std::nullopt;
            }
            out.append(text_.substr(position_, c.length));
            position_ += c.length;
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    bool escape(std::string& out) {
        if (position_ >= text_.size()) return false;
        const char c = text_[position_++];
        switch (c) {
            case '"': out.push_back('"'); return true;
            case '\\': out.push_back('\\'); return true;
            case '/': out.push_back('/'); return true;
            case 'b': out.push_back('\b'); return true;
            case 'f': out.push_back('\f'); return true;
            case 'n': out.push_back('\n'); return true;
            case 'r': out.push_back('\r'); return true;
            case 't': out.push_back('\t'); return true;
            case 'u': break;
            default: return false;
        }
        std::optional<unsigned> unit = hex4();
        if (!unit) return false;
        char32_t code_point = *unit;
        // A character above U+FFFF is written as two escapes, a high half and then a low one. The
        // low half must follow at once, since half a pair is not a character.
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            if (!take('\\') || !take('u')) return false;
            const std::optional<unsigned> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            code_point = 0x10000 + ((*unit - 0xD800) << 10U) + (*low - 0xDC00);
        } else if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
            // A low half with no high half before it.
            return false;
        }
        append_utf8(out, code_point);
        return true;
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

std::optional<CatalogPairs> read_catalog_object(std::string_view json) { return Reader{json}.object(); }

}  // namespace kelvoranth::i18n::detail
