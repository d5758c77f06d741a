/*
 * Appends each argument to one output string, either unchanged or through a quoting pass that
 * holds back backslashes until the next character decides how many to write.
 */
#include "platform/windows_command_line.h"

#include <cstddef>

namespace kelvoranth::platform {
namespace {

bool needs_quotes(const std::string& arg) { return arg.empty() || arg.find_first_of(" \t\"") != std::string::npos; }

void append_quoted(std::string& out, const std::string& arg) {
    out.push_back('"');
    std::size_t pending_backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++pending_backslashes;
            continue;
        }
        // Backslashes mean themselves unless a double quote follows them.
        const std::size_t count = c == '"' ? 2 * pending_backslashes + 1 : pending_backslashes;
        // One backslash before a double quote becomes 2 * 1 + 1 = 3: two for itself, one escaping
        // the quote.
        out.append(count, '\\');
        out.push_back(c);
        pending_backslashes = 0;
    }
    // Without doubling, a trailing backslash would escape the closing quote.
    out.append(2 * pending_backslashes, '\\');
    out.push_back('"');
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& arg : args) {
        // Compares addresses, not text, so a repeat of the first argument still gets its space.
        if (&arg != &args.front()) out.push_back(' ');
        if (needs_quotes(arg))
            append_quoted(out, arg);
        else
            out.append(arg);
    }
    return out;
}

}  // namespace kelvoranth::platform
