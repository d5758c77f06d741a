#pragma once
// launcher/view/dev_tools.h: the developer tools the Developer pane lists, in
// their fixed order, the coding agents among them, and the remembered
// answers to "is this program on the search path?". The tables are built at
// compile time; `ProgramLookups` locks itself (any thread).

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::view {

struct DevTool {
    std::string_view id;
    std::string_view name;
    std::string_view tier;  // "recommended" or "optional"
    std::string_view page;
    // Installed through npm on this system; every other tool is installed from its page.
    bool npm_install = false;
    std::array<std::string_view, 2> programs;  // the second may be empty
};

inline constexpr std::array<DevTool, 16> dev_tools{{
    {"node", "Node.js", "recommended", "https://nodejs.org/en/download", false, {"node", ""}},
    {"python", "Python", "recommended", "https://www.python.org/downloads/", false, {"python3", "python"}},
    {"cmake", "CMake", "recommended", "https://cmake.org/download/", false, {"cmake", ""}},
    {"ninja", "Ninja", "recommended", "https://ninja-build.org/", false, {"ninja", ""}},
    {"llvm", "LLVM (clang, lld)", "recommended", "https://github.com/llvm/llvm-project/releases", false, {"clang", ""}},
    {"sccache", "sccache", "recommended", "https://github.com/mozilla/sccache", false, {"sccache", ""}},
    {"gh", "GitHub CLI", "recommended", "https://cli.github.com/", false, {"gh", ""}},
    {"vscode", "Visual Studio Code", "recommended", "https://code.visualstudio.com/", false, {"code", ""}},
    {"claude", "Claude Code", "optional", "https://docs.anthropic.com/en/docs/claude-code/overview", true, {"claude", ""}},
    {"codex", "Codex CLI", "optional", "https://github.com/openai/codex", true, {"codex", ""}},
    {"gemini", "Gemini CLI", "optional", "https://github.com/google-gemini/gemini-cli", true, {"gemini", ""}},
    {"rea", "REA", "optional", "https://github.com/rea-agents/rea", true, {"rea", ""}},
    {"ghidra", "Ghidra", "optional", "https://ghidra-sre.org/", false, {"ghidraRun", ""}},
    {"renderdoc", "RenderDoc", "optional", "https://renderdoc.org/", false, {"renderdoccmd", "qrenderdoc"}},
    {"windbg", "WinDbg", "optional", "https://learn.microsoft.com/windows-hardware/drivers/debugger/", false,
     {"windbgx", "cdb"}},
    {"procdump", "ProcDump", "optional", "https://learn.microsoft.com/sysinternals/downloads/procdump", false,
     {"procdump", ""}},
}};

// The agents the agent runner drives, in its table's order (id, name, program).
struct CodingAgent {
    std::string_view id;
    std::string_view name;
    std::string_view program;
};
inline constexpr std::array<CodingAgent, 3> coding_agents{{
    {"claude", "Claude Code", "claude"},
    {"codex", "Codex CLI", "codex"},
    {"gemini", "Gemini CLI", "gemini"},
}};

// Program look-ups on PATH, remembered until the memory is 15 seconds old
// (by the system clock; a clock that went back does not clear it).
class ProgramLookups {
public:
    // The first of `names` found on PATH (a regular file with an execute bit), or none.
    [[nodiscard]] std::optional<std::string_view> first_program_on_path(std::span<const std::string_view> names);

private:
    std::mutex mutex_;
    std::map<std::string, bool, std::less<>> found_;
    std::optional<std::chrono::system_clock::time_point> cleared_at_;
};

}  // namespace kelvoranth::view
