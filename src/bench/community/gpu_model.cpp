#include "bench/community/gpu_model.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include <re2/re2.h>

#include "records/remote_text.h"

namespace kelvoranth::bench {
namespace {

// Both patterns read bytes (Latin-1 mode): a parenthesis is never part of a
// longer UTF-8 sequence, and a card name that is not well-formed UTF-8 still
// loses its groups.
RE2::Options byte_options() {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

// Built once, on first use, and only read afterwards.
const RE2& trademark_pattern() {
    static const RE2 pattern(R"(\(([rR]|[tT][mM]|[cC])\))", byte_options());
    return pattern;
}
const RE2& group_pattern() {
    static const RE2 pattern(R"(\([^()]*\))", byte_options());
    return pattern;
}

constexpr std::array<std::string_view, 13> vendor_words{"amd",    "ati",     "gpu",     "mesa",   "with",
                                                        "intel",  "apple",   "nvidia",  "radeon", "series",
                                                        "design", "geforce", "graphics"};
constexpr std::array<std::string_view, 3> laptop_words{"mobile", "laptop", "max-q"};
constexpr std::array<std::string_view, 13> model_tokens{"RTX", "GTX",   "GT",  "RX",  "XT",  "XTX",  "GRE",
                                                        "Ti",  "Super", "Arc", "Pro", "Max", "Ultra"};

// Only A to Z change; every other byte, UTF-8 included, stays as it is.
std::string ascii_lower(std::string_view word) {
    std::string lowered(word);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool is_listed(std::string_view lowered, std::span<const std::string_view> list) {
    return std::ranges::find(list, lowered) != list.end();
}

// "8gb", "16GB": digits and then "gb"; a lone "GB" after a number is a word.
bool is_memory_size(std::string_view lowered) {
    if (lowered.size() <= 2 || !lowered.ends_with("gb")) return false;
    return std::ranges::all_of(lowered.substr(0, lowered.size() - 2), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string_view> model_token(std::string_view lowered) {
    for (const std::string_view token : model_tokens)
        if (ascii_lower(token) == lowered) return token;
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// The name without trademark marks, everything from the first "/" on, and
// innermost parenthesised groups (one left-to-right pass).
std::string cleaned_name(std::string_view card_name) {
    std::string text(card_name);
    RE2::GlobalReplace(&text, trademark_pattern(), "");
    for (const std::string_view sign : {"\u00A9", "\u00AE", "\u2122"}) {
        for (std::size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at))
            text.erase(at, sign.size());
    }
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) text.resize(slash);
    RE2::GlobalReplace(&text, group_pattern(), " ");
    return text;
}

}  // namespace

std::string gpu_model(std::string_view card_name) {
    const std::string text = cleaned_name(card_name);
    const std::vector<std::string_view> words = records::remote_text::white_space_words(text);

    std::vector<std::string> kept;
    bool laptop = false;
    for (const std::string_view word : words) {
        const std::string lowered = ascii_lower(word);
        if (is_memory_size(lowered) || is_listed(lowered, vendor_words)) continue;
        if (is_listed(lowered, laptop_words)) {
            laptop = true;
            continue;
        }
        if (const std::optional<std::string_view> token = model_token(lowered))
            kept.emplace_back(*token);
        else
            kept.emplace_back(word);
    }
    if (kept.empty()) return joined(std::vector<std::string>(words.begin(), words.end()));
    if (laptop) kept.emplace_back("Laptop");
    return joined(kept);
}

std::string gpu_class_text(std::string_view model) { return std::string(model) + " class"; }

}  // namespace kelvoranth::bench
