// The play-script half of the launch environment: a walk over the lines of
// scripts/play.ps1 that follows its braces, so that only assignments in
// blocks the script would certainly enter with its default switches count.
#include <algorithm>
#include <string>

#include "launcher/presets/launch_script.h"
#include "launcher/presets/switch_lines.h"
#include "launcher/workspace/text.h"
#include "play/launch_env.h"

namespace kelvoranth::play {
namespace {

// What an if-chain has come to: every condition so far false, a branch already taken, or no chain
// that an else could belong to.
constexpr std::uint8_t chain_all_false = 0;
constexpr std::uint8_t chain_taken = 1;
constexpr std::uint8_t no_chain = 2;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// True for an empty stack as well, so statements outside all blocks count.
bool all_active(const BlockStack& blocks) {
    return std::ranges::all_of(blocks, [](const ScriptBlock& block) { return block.active; });
}

// "$set.NAME = ..." gives "NAME = ..."; a "$" statement without a dot after
// its variable name (such as "$env:NAME = ...") gives nothing.
std::optional<std::string_view> assignment_entry(std::string_view statement) {
    // Entries inside a hashtable have no variable in front and pass unchanged. "$set.FOO = 1"
    // gives "FOO = 1", while "$set = 1" stops at the space and gives nothing.
    if (!statement.starts_with('$')) return statement;
    std::size_t at = 1;
    while (at < statement.size()) {
        const char c = statement[at];
        const bool is_name_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!is_name_char) break;
        ++at;
    }
    if (at >= statement.size() || statement[at] != '.') return std::nullopt;
    return statement.substr(at + 1);
}

// Makes headers comparable however they are spaced or written: "ElseIf ( $Fast )" becomes
// "elseif($fast)". next_char moves `at` past one whole character, so characters of several bytes
// are kept intact.
std::string without_white_space_lower(std::string_view text) {
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        if (!workspace::is_unicode_space(workspace::next_char(text, at))) kept.append(text.substr(start, at - start));
    }
    return workspace::ascii_lower(kept);
}

std::string_view without_leading_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = at;
        if (!workspace::is_unicode_space(workspace::next_char(text, next))) break;
        at = next;
    }
    return text.substr(at);
}

// The walk over one script: the open blocks, the chain of the block closed
// last, and the pairs collected so far.
class PlayScriptWalk {
public:
    explicit PlayScriptWalk(std::vector<std::string> names_on) : names_on_(std::move(names_on)) {}

    // Braces inside quotes or after a comment sign do not open or close blocks. Both the buffer
    // and the open quote start afresh with each line, so a header counts only when its brace
    // stands on the same line.
    void walk_line(std::string_view line) {
        buffer_.clear();
        char open_quote = 0;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t start = at;
            const char32_t c = workspace::next_char(line, at);
            const std::string_view bytes = line.substr(start, at - start);
            if (open_quote != 0) {
                buffer_.append(bytes);
                if (c == static_cast<unsigned char>(open_quote)) open_quote = 0;
            } else if (c == '"' || c == '\'') {
                buffer_.append(bytes);
                open_quote = static_cast<char>(c);
            } else if (c == '#') {
                break;  // the rest is a comment; the buffer is merged below
            } else if (c == '{') {
                open_block();
            } else if (c == '}') {
                close_block();
            } else {
                buffer_.append(bytes);
                if (prev_ != no_chain && !workspace::is_unicode_space(c)) keep_chain_for_else();
            }
        }
        // What is left at the end of the line belongs to the blocks open at this point.
        merge_script_env(buffer_, blocks_, pairs_);
    }

    [[nodiscard]] ScriptPairs take_pairs() { return std::move(pairs_); }

private:
    [[nodiscard]] bool condition(std::string_view header_rest) const {
        return presets::eval_switch_condition(header_rest, names_on_);
    }

    void open_block() {
        const std::string header = without_white_space_lower(buffer_);
        ScriptBlock block;
        if (header.empty()) {
            // A brace with nothing before it on its line has no known condition, so its contents
            // are not taken.
            block = {false, no_chain};
        } else if (header == "else") {
            // Active only if every earlier branch was false. For a false "if" followed by "else",
            // the closing brace leaves chain_all_false in prev_, and the else block becomes
            // active.
            block = {prev_ == chain_all_false, chain_taken};
        } else if (header.starts_with("elseif")) {
            if (prev_ == chain_all_false) {
                const bool taken = condition(std::string_view(header).substr(6));
                block = {taken, taken ? chain_taken : chain_all_false};
            } else {
                // Either an earlier branch was taken or there is no chain to continue. The
                // condition is not evaluated, and marking the chain as taken keeps a following
                // else inactive too.
                block = {false, chain_taken};
            }
        } else if (header.starts_with("if")) {
            const bool taken = condition(std::string_view(header).substr(2));
            block = {taken, taken ? chain_taken : chain_all_false};
        } else {
            // A hashtable ("$set = @{") holds entries to take; function,
            // foreach, try and the like may never run.
            block = {header.ends_with('@'), no_chain};
        }
        // Text before the brace, such as an assignment ahead of an "if" on the same line, belongs
        // to the outer blocks, so it is merged before the new block is pushed. A hashtable's
        // header is left out, or "$set.NAME = @{" would be read as an assignment of its own.
        if (!header.ends_with('@')) merge_script_env(buffer_, blocks_, pairs_);
        blocks_.push_back(block);
        buffer_.clear();
        prev_ = no_chain;
    }

    void close_block() {
        // Merged while the block is still on the stack, so the last entry of "@{ FOO = 1 }" is
        // judged by the block it stands in.
        merge_script_env(buffer_, blocks_, pairs_);
        buffer_.clear();
        prev_ = no_chain;
        // A closing brace without an open block is ignored and leaves no chain behind.
        if (!blocks_.empty()) {
            prev_ = blocks_.back().chain;
            blocks_.pop_back();
        }
    }

    // Between a closing brace and an else-header only the header's own
    // letters may come; anything else ends the if-chain.
    void keep_chain_for_else() {
        // Checked after each further character: "e", "els" and "elseif(" may still become an
        // else-header, while "ex" ends the chain.
        const std::string text = workspace::ascii_lower(without_leading_space(buffer_));
        constexpr std::string_view else_if = "elseif";
        const bool on_the_way = text.size() <= else_if.size() ? else_if.starts_with(text) : text.starts_with(else_if);
        if (!on_the_way) prev_ = no_chain;
    }

    std::vector<std::string> names_on_;
    BlockStack blocks_;
    // Unlike the buffer, this outlasts the end of a line, so an else on the line after the closing
    // brace still finds its chain.
    std::uint8_t prev_ = no_chain;
    std::string buffer_;
    ScriptPairs pairs_;
};

}  // namespace

void merge_script_env(std::string_view text, const BlockStack& blocks, ScriptPairs& pairs) {
    // One inactive block anywhere around the text is enough to drop it, even if the innermost
    // block is active.
    if (!all_active(blocks)) return;
    for (const std::string_view piece : presets::split_ps_statements(text)) {
        const std::optional<std::string_view> entry = assignment_entry(workspace::trim_unicode(piece));
        if (!entry) continue;
        std::optional<presets::LaunchDefault> found = presets::parse_launch_default(*entry);
        if (!found || presets::is_launcher_set_name(found->name)) continue;
        // The older pair is removed and the new one appended, so the last assignment wins and also
        // takes the last place: A=1, B=2, A=3 leaves B=2, A=3. This must come before the name is
        // moved out below.
        std::erase_if(pairs, [&](const SwitchPair& pair) { return pair.first == found->name; });
        pairs.emplace_back(std::move(found->name), std::move(found->value));
    }
}

ScriptPairs read_play_script_pairs(std::string_view text) {
    while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    // The switches that are on by default are read from the whole script first, since the walk
    // needs them at the first condition it meets.
    PlayScriptWalk walk(presets::default_on_script_switches(text));
    for (const std::string_view line : presets::text_lines(text)) walk.walk_line(line);
    return walk.take_pairs();
}

}  // namespace kelvoranth::play
