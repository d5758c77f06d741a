// Hiding private values and personal identifiers in text that is shared.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "privacy/privacy.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy {

namespace {

// Both slash forms of each value of 3 bytes or more, longest first, so a
// folder is hidden whole before a user name inside it is looked for.
std::vector<std::string> search_forms(std::span<const std::string> values) {
    std::vector<std::string> forms;
    for (const std::string& value : values) {
        std::string_view core = detail::trim_white_space(value);
        while (!core.empty() && (core.back() == '/' || core.back() == '\\')) core.remove_suffix(1);
        if (core.size() < 3) continue;
        std::string backslashed(core);
        std::ranges::replace(backslashed, '/', '\\');
        std::string slashed(core);
        std::ranges::replace(slashed, '\\', '/');
        forms.push_back(std::move(backslashed));
        forms.push_back(std::move(slashed));
    }
    std::ranges::stable_sort(forms, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

// The text as runs of original bytes and hidden spans. Later forms search
// only the original runs: a short value such as "iva" must not match inside
// a "<private>" that an earlier form wrote.
struct Run {
    std::string text;
    bool hidden = false;
};

std::vector<Run> hide_form(std::vector<Run> runs, std::string_view form) {
    const std::string lower_form = detail::ascii_lower(form);
    std::vector<Run> out;
    for (Run& run : runs) {
        if (run.hidden) {
            out.push_back(std::move(run));
            continue;
        }
        // ASCII lower-casing keeps every byte in place, so hits in the copy
        // are hits in the original.
        const std::string lower = detail::ascii_lower(run.text);
        std::size_t from = 0;
        for (std::size_t hit = lower.find(lower_form); hit != std::string::npos; hit = lower.find(lower_form, from)) {
            if (hit > from) out.push_back({run.text.substr(from, hit - from), false});
            out.push_back({{}, true});
            from = hit + lower_form.size();
        }
        if (from == 0) {
            out.push_back(std::move(run));
        } else if (from < run.text.size()) {
            out.push_back({run.text.substr(from), false});
        }
    }
    return out;
}

std::string hide_values(std::string_view text, std::span<const std::string> values) {
    std::vector<Run> runs{{std::string(text), false}};
    for (const std::string& form : search_forms(values)) runs = hide_form(std::move(runs), form);
    std::string out;
    out.reserve(text.size());
    for (const Run& run : runs) out += run.hidden ? private_marker : std::string_view(run.text);
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_word(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == ':';
}

// The length of the identifier that starts at `p`, or 0.
std::size_t identifier_at(std::string_view text, std::size_t p) {
    const std::string_view rest = text.substr(p);
    std::size_t length = 0;
    if (rest.starts_with("7656119")) {
        while (length < rest.size() && is_digit(rest[length])) ++length;
        if (length != 17) return 0;
    } else if (rest.starts_with("[U:1:")) {
        length = 5;
        while (length < rest.size() && is_digit(rest[length])) ++length;
        if (length == 5 || length == rest.size() || rest[length] != ']') return 0;
        ++length;
    } else if (rest.size() >= 17 && (rest[2] == ':' || rest[2] == '-')) {
        const char separator = rest[2];
        for (std::size_t i = 0; i < 17; ++i) {
            const bool ok = i % 3 == 2 ? rest[i] == separator : is_hex(rest[i]);
            if (!ok) return 0;
        }
        length = 17;
    } else {
        return 0;
    }
    if (length < rest.size() && is_word(rest[length])) return 0;
    return length;
}

std::string hide_identifiers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const bool may_start = p == 0 || !is_word(text[p - 1]);
        const std::size_t length = may_start ? identifier_at(text, p) : 0;
        if (length > 0) {
            out += private_marker;
            p += length;
        } else {
            out.push_back(text[p]);
            ++p;
        }
    }
    return out;
}

}  // namespace

std::string scrub_private_tokens(std::string_view text, std::span<const std::string> private_values) {
    return hide_identifiers(hide_values(text, private_values));
}

std::string strip_ansi_escapes(std::string_view text) {
    constexpr char escape = '\x1b';
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != escape) {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '[') {
            // A control sequence runs to its final letter; unterminated, it
            // takes the rest of the text with it.
            std::size_t end = i + 2;
            while (end < text.size() && !((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
                ++end;
            }
            i = end;
        }
        // Any other escape loses only the ESC byte.
    }
    return out;
}

}  // namespace kelvoranth::privacy
