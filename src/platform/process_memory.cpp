// The reading rules of the process-tree sampler, the same on every system:
// the tree walk, the /proc texts, and the Windows GPU counter's names.
#include "platform/process_memory.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

namespace kelvoranth::platform {
namespace {

// Turns a field made wholly of decimal digits into a number, or gives none. Signs and blanks are
// refused, so a caller strips whatever it tolerates first.
template <class Number>
std::optional<Number> whole_number(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value too large for the type ends here instead of wrapping: "4294967296" is no 32-bit id.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Text of blanks alone gives an empty view, which `whole_number` then refuses; without the early
// return, `substr` would throw.
std::string_view trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<ProcessId> process_tree(ProcessId root, const std::vector<ProcessLink>& links) {
    std::vector<ProcessId> tree{root};
    std::unordered_set<ProcessId> members{root};
    // The result doubles as the queue of members whose children are still to be found. Appending
    // may move its storage, hence the index and the copied id. With root 1 and links (2,1), (3,2),
    // (4,1) it grows to 1, 2, 4, 3.
    for (std::size_t at = 0; at < tree.size(); ++at) {
        const ProcessId member = tree[at];
        for (const auto& [pid, parent] : links)
            if (parent == member && pid != member && members.insert(pid).second) tree.push_back(pid);
    }
    return tree;
}

std::optional<ProcessId> stat_parent(std::string_view stat_text) {
    // "<pid> (<name>) <state> <parent> ...": the name may be "a) b (c".
    const auto close = stat_text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    constexpr std::string_view blanks = " \t\n";
    std::string_view rest = stat_text.substr(close + 1);
    // Each call takes one field off the front of `rest`, so the order of calls matters. At the end
    // of the text it returns an empty view, which both checks below reject.
    const auto next_field = [&rest, blanks]() -> std::string_view {
        const auto start = rest.find_first_not_of(blanks);
        if (start == std::string_view::npos) return {};
        rest.remove_prefix(start);
        const std::string_view field = rest.substr(0, rest.find_first_of(blanks));
        rest.remove_prefix(field.size());
        return field;
    };
    if (next_field().size() != 1) return std::nullopt;  // the one-letter state
    // For "7 (a) b (c) S 5 1" the state "S" is already consumed, and this reads 5.
    return whole_number<ProcessId>(next_field());
}

std::optional<std::uint64_t> status_peak_resident(std::string_view status_text) {
    constexpr std::string_view key = "VmHWM:";
    for (std::size_t start = 0; start < status_text.size();) {
        // A last line without a line feed ends at the text's size; `start` then passes the size
        // and the loop stops.
        const auto end = std::min(status_text.find('\n', start), status_text.size());
        const std::string_view line = status_text.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(key)) continue;
        std::string_view value = trim_blanks(line.substr(key.size()));
        // The kernel always counts these figures in kB (of 1024 bytes).
        if (!value.ends_with(" kB")) return std::nullopt;
        value = trim_blanks(value.substr(0, value.size() - 3));
        const auto kilobytes = whole_number<std::uint64_t>(value);
        // Tested before multiplying, as the product could wrap to a small figure. "VmHWM:  2048
        // kB" gives 2097152.
        if (!kilobytes || *kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<ProcessId> gpu_counter_process(std::string_view instance_name) {
    constexpr std::string_view prefix = "pid_";
    if (!instance_name.starts_with(prefix)) return std::nullopt;
    std::string_view id = instance_name.substr(prefix.size());
    // Without a further '_' the rest of the name is taken. "pid_+42_luid_0" leaves "+42", then 42;
    // a second '+' would be refused.
    id = id.substr(0, id.find('_'));
    if (id.starts_with('+')) id.remove_prefix(1);
    return whole_number<ProcessId>(id);
}

std::optional<std::uint64_t> tree_video_memory(const std::vector<GpuCounterItem>& items,
                                               const std::vector<ProcessId>& tree) {
    constexpr std::uint32_t valid_data = 0;
    constexpr std::uint32_t new_data = 1;
    const std::unordered_set<ProcessId> members(tree.begin(), tree.end());
    // Stays empty until an item counts, so a tree holding 0 bytes differs from one with no
    // figures.
    std::optional<std::uint64_t> total;
    for (const GpuCounterItem& item : items) {
        // Negative values must go before the cast below, which would make them enormous.
        if ((item.status != valid_data && item.status != new_data) || item.value < 0) continue;
        const auto pid = gpu_counter_process(item.name);
        if (!pid || !members.contains(*pid)) continue;
        const auto value = static_cast<std::uint64_t>(item.value);
        const std::uint64_t sum = total.value_or(0);
        // Compares with the room left, since the sum itself could overflow before a test.
        total = value > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                        : sum + value;
    }
    return total;
}

void keep_peak(std::optional<std::uint64_t>& peak, std::optional<std::uint64_t> sample) noexcept {
    // A first sample becomes the peak even when it is 0.
    if (sample && (!peak || *sample > *peak)) peak = sample;
}

}  // namespace kelvoranth::platform
