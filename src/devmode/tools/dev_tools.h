#pragma once
// devmode/tools/dev_tools.h: the developer tools Developer mode offers, in
// their fixed order, with how each is installed on each system, and the
// coding agents among them. Tables built at compile time; any thread.

#include <array>
#include <optional>
#include <string_view>

namespace kelvoranth::dev_tools {

// How one system installs a tool: a winget package id, a Homebrew formula or
// cask, a global npm package, or nothing (the tool's own page).
struct ToolInstaller {
    enum class Kind : unsigned char { winget, homebrew, npm, page_only };
    Kind kind = Kind::page_only;
    std::string_view package;  // empty for page_only
    bool cask = false;         // Homebrew only

    [[nodiscard]] constexpr bool is_page_only() const noexcept { return kind == Kind::page_only; }
};

inline constexpr ToolInstaller winget(std::string_view id) { return {ToolInstaller::Kind::winget, id, false}; }
inline constexpr ToolInstaller formula(std::string_view name) { return {ToolInstaller::Kind::homebrew, name, false}; }
inline constexpr ToolInstaller cask(std::string_view name) { return {ToolInstaller::Kind::homebrew, name, true}; }
inline constexpr ToolInstaller npm(std::string_view package) { return {ToolInstaller::Kind::npm, package, false}; }
inline constexpr ToolInstaller page_only{};

struct DevTool {
    ToolInstaller on_windows;
    ToolInstaller on_macos;
    ToolInstaller on_linux;
    std::string_view id;
    std::string_view name;
    std::array<std::string_view, 2> programs;  // the second may be empty
    std::string_view page;
    std::string_view tier;  // "recommended" or "optional"

    // The installer of the system this program runs on.
    [[nodiscard]] constexpr const ToolInstaller& this_system() const noexcept { return on_linux; }
};

inline constexpr std::array<DevTool, 16> dev_tools{{
    {winget("OpenJS.NodeJS.LTS"),
     formula("node"),
     page_only,
     "node",
     "Node.js",
     {"node", ""},
     "https://nodejs.org/en/download",
     "recommended"},
    {winget("Python.Python.3.12"),
     formula("python"),
     page_only,
     "python",
     "Python",
     {"python3", "python"},
     "https://www.python.org/downloads/",
     "recommended"},
    {winget("Kitware.CMake"),
     formula("cmake"),
     page_only,
     "cmake",
     "CMake",
     {"cmake", ""},
     "https://cmake.org/download/",
     "recommended"},
    {winget("Ninja-build.Ninja"),
     formula("ninja"),
     page_only,
     "ninja",
     "Ninja",
     {"ninja", ""},
     "https://ninja-build.org/",
     "recommended"},
    {winget("LLVM.LLVM"),
     formula("llvm"),
     page_only,
     "llvm",
     "LLVM (clang, lld)",
     {"clang", ""},
     "https://github.com/llvm/llvm-project/releases",
     "recommended"},
    {winget("Mozilla.sccache"),
     formula("sccache"),
     page_only,
     "sccache",
     "sccache",
     {"sccache", ""},
     "https://github.com/mozilla/sccache",
     "recommended"},
    {winget("GitHub.cli"), formula("gh"), page_only, "gh", "GitHub CLI", {"gh", ""}, "https://cli.github.com/", "recommended"},
    {winget("Microsoft.VisualStudioCode"),
     cask("visual-studio-code"),
     page_only,
     "vscode",
     "Visual Studio Code",
     {"code", ""},
     "https://code.visualstudio.com/",
     "recommended"},
    {npm("@anthropic-ai/claude-code"),
     npm("@anthropic-ai/claude-code"),
     npm("@anthropic-ai/claude-code"),
     "claude",
     "Claude Code",
     {"claude", ""},
     "https://docs.anthropic.com/en/docs/claude-code/overview",
     "optional"},
    {npm("@openai/codex"),
     npm("@openai/codex"),
     npm("@openai/codex"),
     "codex",
     "Codex CLI",
     {"codex", ""},
     "https://github.com/openai/codex",
     "optional"},
    {npm("@google/gemini-cli"),
     npm("@google/gemini-cli"),
     npm("@google/gemini-cli"),
     "gemini",
     "Gemini CLI",
     {"gemini", ""},
     "https://github.com/google-gemini/gemini-cli",
     "optional"},
    {npm("rea-agents"),
     npm("rea-agents"),
     npm("rea-agents"),
     "rea",
     "REA",
     {"rea", ""},
     "https://github.com/rea-agents/rea",
     "optional"},
    {page_only, cask("ghidra"), page_only, "ghidra", "Ghidra", {"ghidraRun", ""}, "https://ghidra-sre.org/", "optional"},
    {winget("BaldurKarlsson.RenderDoc"),
     page_only,
     page_only,
     "renderdoc",
     "RenderDoc",
     {"renderdoccmd", "qrenderdoc"},
     "https://renderdoc.org/",
     "optional"},
    {winget("Microsoft.WinDbg"),
     page_only,
     page_only,
     "windbg",
     "WinDbg",
     {"windbgx", "cdb"},
     "https://learn.microsoft.com/windows-hardware/drivers/debugger/",
     "optional"},
    {winget("Microsoft.Sysinternals.ProcDump"),
     page_only,
     page_only,
     "procdump",
     "ProcDump",
     {"procdump", "procdump64"},
     "https://learn.microsoft.com/sysinternals/downloads/procdump",
     "optional"},
}};

// The row whose key equals `id` exactly; none for any other text.
[[nodiscard]] constexpr const DevTool* find_tool(std::string_view id) noexcept {
    for (const DevTool& tool : dev_tools)
        if (tool.id == id) return &tool;
    return nullptr;
}

// The page link of the row whose key equals `id` exactly.
[[nodiscard]] constexpr std::optional<std::string_view> tool_page_url(std::string_view id) noexcept {
    if (const DevTool* tool = find_tool(id)) return tool->page;
    return std::nullopt;
}

// The agents the agent runner drives, in its table's order: wherever the
// first installed agent is taken, this order decides.
struct CodingAgent {
    std::string_view id;
    std::string_view label;
    std::string_view program;
};
inline constexpr std::array<CodingAgent, 3> coding_agents{{
    {"claude", "Claude Code", "claude"},
    {"codex", "Codex CLI", "codex"},
    {"gemini", "Gemini CLI", "gemini"},
}};

}  // namespace kelvoranth::dev_tools
