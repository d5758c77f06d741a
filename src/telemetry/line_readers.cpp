#include "telemetry/line_readers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "base/ascii_search.h"
#include "records/remote_text.h"

namespace kelvoranth::telemetry {
namespace {

constexpr char esc = '\x1B';
constexpr char bel = '\x07';

bool is_continuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Bytes of the UTF-8 sequence its lead byte announces (1 for anything else).
std::size_t sequence_length(char lead) noexcept {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0U && byte <= 0xF4U) return 4;
    if (byte >= 0xE0U) return byte <= 0xEFU ? 3 : 1;
    if (byte >= 0xC2U) return 2;
    return 1;
}

// The code point of the well-formed sequence `bytes`, or none.
std::optional<char32_t> code_point_of(std::string_view bytes) noexcept {
    if (bytes.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead < 0x80U ? std::optional<char32_t>(lead) : std::nullopt;
    if (bytes.size() != sequence_length(bytes[0])) return std::nullopt;
    char32_t value = lead & (0x7FU >> bytes.size());
    for (const char c : bytes.substr(1)) {
        if (!is_continuation(c)) return std::nullopt;
        value = (value << 6U) | (static_cast<unsigned char>(c) & 0x3FU);
    }
    return value;
}

// The last word of `text` between Unicode white space.
std::string_view last_word(std::string_view text) noexcept {
    // Most lines end their words in ASCII: the bytes are the characters
    // then, white space is 0x09 to 0x0D and the space, and no decoding is
    // needed. A byte outside ASCII on the way takes the full walk below.
    {
        const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
        const auto blank = [](char c) { return c == ' ' || (c >= '\x09' && c <= '\x0D'); };
        std::size_t end = text.size();
        while (end > 0 && blank(text[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && ascii(text[start - 1]) && !blank(text[start - 1])) --start;
        const bool stopped_outside_ascii = (end > 0 && !ascii(text[end - 1])) || (start > 0 && !ascii(text[start - 1]));
        if (!stopped_outside_ascii) return text.substr(start, end - start);
    }
    std::size_t end = text.size();
    std::size_t start = end;
    while (start > 0) {
        std::size_t lead = start - 1;
        while (lead > 0 && is_continuation(text[lead])) --lead;
        const std::optional<char32_t> c = code_point_of(text.substr(lead, start - lead));
        const bool blank = c && records::remote_text::is_white_space(*c);
        if (blank && start == end) {
            end = lead;  // white space after the word
        } else if (blank) {
            break;
        }
        start = lead;
    }
    return text.substr(start, end - start);
}

std::string_view first_word(std::string_view text) noexcept {
    std::size_t start = 0;
    std::size_t at = 0;
    bool in_word = false;
    while (at < text.size()) {
        const std::size_t length = std::min(sequence_length(text[at]), text.size() - at);
        const std::optional<char32_t> c = code_point_of(text.substr(at, length));
        const bool blank = c && records::remote_text::is_white_space(*c);
        if (blank && in_word) return text.substr(start, at - start);
        if (!blank && !in_word) {
            in_word = true;
            start = at;
        }
        at += length;
    }
    return in_word ? text.substr(start) : std::string_view();
}

// A decimal number that takes up all of `text`.
std::optional<double> whole_decimal(std::string_view text) noexcept {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A count that takes up all of `text`, an optional "+" before it.
std::optional<std::uint64_t> whole_count(std::string_view text) noexcept {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The first place of `needle` in `text`. A needle that begins with a space
// is looked for by what follows the space (spaces are everywhere in a line,
// so a search from each one is slow), then the space before it checked.
std::size_t find_text(std::string_view text, std::string_view needle) noexcept {
    if (needle.size() < 2 || needle.front() != ' ') return text.find(needle);
    const std::string_view rest = needle.substr(1);
    for (std::size_t at = text.find(rest, 1); at != std::string_view::npos; at = text.find(rest, at + 1))
        if (text[at - 1] == ' ') return at - 1;
    return std::string_view::npos;
}

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` begins with `prefix` (lower case) once its ASCII letters are lowered.
bool starts_caseless(std::string_view text, std::string_view prefix) noexcept {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(text[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string_view strip_ansi_escapes(std::string_view text, std::string& scratch) {
    std::size_t at = text.find(esc);
    if (at == std::string_view::npos) return text;
    scratch.assign(text.substr(0, at));
    while (at < text.size()) {
        if (text[at] != esc) {
            const std::size_t next = std::min(text.find(esc, at), text.size());
            scratch.append(text.substr(at, next - at));
            at = next;
            continue;
        }
        if (at + 1 == text.size()) break;  // a lone ESC at the end
        const char kind = text[at + 1];
        at += 2;
        if (kind == '[') {
            while (at < text.size() && !(text[at] >= '\x40' && text[at] <= '\x7E')) ++at;
            if (at < text.size()) ++at;
        } else if (kind == ']') {
            while (at < text.size() && text[at] != bel && text[at] != esc) ++at;
            if (at < text.size()) ++at;
        } else {
            // The whole character after ESC goes, not just its first byte.
            at += std::min(sequence_length(kind), text.size() - (at - 1)) - 1;
        }
    }
    return scratch;
}

namespace {

// Each family's texts, in lower case.
constexpr auto mark_texts = std::to_array<detail::MarkText>({
    {LineMark::fps_reading, " fps, "},
    {LineMark::gpu_module, "quastel_gpu::"},
    {LineMark::first_frame, "first frame presented"},
    {LineMark::pipeline, "pipeline"},
    {LineMark::memory_guard, "memory guard: a compile is put off"},
    {LineMark::device_lost, "dxgi_error_device_removed"},
    {LineMark::device_lost, "dxgi_error_device_hung"},
    {LineMark::device_lost, "0x887a0005"},
    {LineMark::device_lost, "0x887a0006"},
    {LineMark::device_lost, "0x887a0007"},
    {LineMark::device_lost, "device removed"},
    {LineMark::agility_report, "d3d12 agility sdk"},
});

constexpr std::size_t mark_piece_bytes = 4;
constexpr std::size_t shortest_mark_text =
    std::ranges::min(mark_texts, {}, [](const detail::MarkText& text) { return text.text.size(); }).text.size();
static_assert(shortest_mark_text >= mark_piece_bytes);
// Wherever a text stands in a line, one of its first pieces starts at a
// multiple of this.
constexpr std::size_t mark_stride = shortest_mark_text - mark_piece_bytes + 1;

// The families by the pieces of their texts: a line's pieces every
// `mark_stride` bytes look up the families that have such a piece (or
// another piece of the same slot), which is all `line_marks` needs.
class MarkIndex {
public:
    MarkIndex() {
        for (const auto& [mark, text] : mark_texts) {
            const std::size_t first = detail::rarest_pieces(text, mark_stride);
            for (std::size_t offset = first; offset < first + mark_stride; ++offset)
                slots_[slot_of(detail::lowered_piece(text.data() + offset))] |= static_cast<std::uint16_t>(mark);
        }
    }
    [[nodiscard]] std::uint16_t families_of(const char* bytes) const noexcept {
        return slots_[slot_of(detail::lowered_piece(bytes))];
    }

private:
    // 16,384 slots for 36 pieces: a common piece of a line seldom shares a
    // slot with a text's piece, so most lines mark only what they hold.
    static std::size_t slot_of(std::uint32_t piece) noexcept { return (piece * 0x9E3779B1U) >> 18U; }
    std::array<std::uint16_t, std::size_t{1} << 14U> slots_{};
};

}  // namespace

namespace detail {

std::size_t rarest_pieces(std::string_view text, std::size_t stride) noexcept {
    constexpr std::string_view common = "etaoinshrdlu ";
    const auto common_bytes = [&text, common](std::size_t at) {
        std::size_t count = 0;
        for (std::size_t i = at; i < at + mark_piece_bytes; ++i)
            if (common.find(ascii_lower(text[i])) != std::string_view::npos) ++count;
        return count;
    };
    std::size_t best = 0;
    std::size_t best_score = std::numeric_limits<std::size_t>::max();
    for (std::size_t first = 0; first + stride - 1 + mark_piece_bytes <= text.size(); ++first) {
        std::size_t score = 0;
        for (std::size_t at = first; at < first + stride; ++at) score = std::max(score, common_bytes(at));
        if (score < best_score) {
            best_score = score;
            best = first;
        }
    }
    return best;
}

std::span<const MarkText> runtime_mark_texts() noexcept { return mark_texts; }

}  // namespace detail

LineMarks line_marks(std::string_view line) noexcept {
    static const MarkIndex index;
    std::uint16_t bits = 0;
    for (std::size_t at = 0; at + mark_piece_bytes <= line.size(); at += mark_stride)
        bits = static_cast<std::uint16_t>(bits | index.families_of(line.data() + at));
    return LineMarks(bits);
}

std::optional<std::uint64_t> key_integer(std::string_view line, std::string_view key) {
    std::string pattern;
    pattern.reserve(key.size() + 2);
    pattern.append(" ").append(key).append("=");
    const std::size_t at = find_text(line, pattern);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = line.substr(at + pattern.size());
    std::size_t count = 0;
    while (count < digits.size() && count < 20 && is_ascii_digit(digits[count])) ++count;
    if (count == 0) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + count, value);
    if (error != std::errc()) return std::nullopt;  // above the largest 64-bit value
    return value;
}

bool is_dotted_version(std::string_view text) {
    if (text.size() < 3 || text.size() > 16 || text.find('.') == std::string_view::npos) return false;
    std::size_t group = 0;
    for (const char c : text) {
        if (c == '.') {
            if (group == 0) return false;
            group = 0;
        } else if (is_ascii_digit(c) && group < 5) {
            ++group;
        } else {
            return false;
        }
    }
    return group > 0;
}

std::optional<AgilityReport> agility_version_in_line(std::string_view line) {
    // Both texts hold this; most lines do not.
    if (line.find("D3D12 Agility SDK") == std::string_view::npos) return std::nullopt;
    constexpr std::string_view loaded = " is the D3D12 Agility SDK ";
    if (const std::size_t at = find_text(line, loaded); at != std::string_view::npos) {
        std::string_view rest = line.substr(at + loaded.size());
        std::size_t count = 0;
        while (count < rest.size() && count < 16 && (is_ascii_digit(rest[count]) || rest[count] == '.')) ++count;
        std::string_view version = rest.substr(0, count);
        while (version.ends_with('.')) version.remove_suffix(1);
        if (!is_dotted_version(version)) return std::nullopt;
        return AgilityReport{AgilityReport::Kind::Version, std::string(version)};
    }
    if (line.find("is not a D3D12 Agility SDK runtime Windows can use") != std::string_view::npos)
        return AgilityReport{AgilityReport::Kind::NotARuntime, {}};
    return std::nullopt;
}

bool is_device_lost_line(std::string_view line) {
    // Every mark holds "887" or, in any case, "device": a line with neither
    // (most lines) is passed over by two quick searches.
    if (line.find("887") == std::string_view::npos && !ascii_search::contains_caseless(line, "device")) return false;
    // Every mark begins with "d" or "0": one pass over the line looks for
    // those and compares the marks only there.
    static constexpr std::array<std::string_view, 6> marks = {
        "dxgi_error_device_removed", "0x887a0005", "0x887a0007", "device removed",
        "dxgi_error_device_hung",    "0x887a0006"};
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char first = ascii_lower(line[at]);
        if (first != 'd' && first != '0') continue;
        const std::string_view rest = line.substr(at);
        for (const std::string_view mark : marks)
            if (mark.front() == first && starts_caseless(rest, mark)) return true;
    }
    return false;
}

bool names_out_of_memory(std::string_view text) {
    return text.find("0x8007000e") != std::string_view::npos || text.find("0x8007000E") != std::string_view::npos;
}

std::optional<std::uint64_t> refused_pipelines_in_line(std::string_view line) {
    constexpr std::string_view failures = "pipeline failures: ";
    constexpr std::string_view opening = "host pipelines failed (";
    const std::size_t at = line.find(failures);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view after = line.substr(at + failures.size());
    const std::size_t open = after.find(opening);
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view list = after.substr(open + opening.size());
    list = list.substr(0, list.find(')'));

    std::uint64_t sum = 0;
    while (true) {
        const std::size_t split = list.find("; ");
        const std::string_view item = list.substr(0, split);
        if (names_out_of_memory(item))
            if (const std::optional<std::uint64_t> count = whole_count(first_word(item)))
                sum = *count > std::numeric_limits<std::uint64_t>::max() - sum
                          ? std::numeric_limits<std::uint64_t>::max()
                          : sum + *count;
        if (split == std::string_view::npos) break;
        list.remove_prefix(split + 2);
    }
    return sum;
}

}  // namespace kelvoranth::telemetry

namespace kelvoranth::play_stats {

std::optional<double> parse_fps_reading(std::string_view line) {
    constexpr std::string_view fps_mark = " fps, ";
    constexpr std::string_view ms_mark = " ms/frame";
    const std::size_t fps_at = telemetry::find_text(line, fps_mark);
    if (fps_at == std::string_view::npos) return std::nullopt;
    const std::string_view before = line.substr(0, fps_at);
    if (before.find("quastel_gpu::host") == std::string_view::npos) return std::nullopt;
    const std::string_view after = line.substr(fps_at + fps_mark.size());
    const std::size_t ms_at = telemetry::find_text(after, ms_mark);
    if (ms_at == std::string_view::npos) return std::nullopt;
    const std::optional<double> ms = telemetry::whole_decimal(after.substr(0, ms_at));
    const std::optional<double> fps = telemetry::whole_decimal(telemetry::last_word(before));
    const auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v >= 0.0; };
    if (!usable(ms) || !usable(fps)) return std::nullopt;
    return fps;
}

}  // namespace kelvoranth::play_stats
