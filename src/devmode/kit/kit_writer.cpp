/*
 * Builds the kit's files in memory, then brings the folder on disk into line with them. The list
 * joins the stored texts with two files made from the program's own path: the JSON record and the
 * shell shim. Each file is compared with what is on disk and written only when it differs, and the
 * first failure ends the pass.
 */
#include "devmode/kit/kit_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "brand/brand.h"
#include "devmode/kit/kit_texts.h"
#include "json/writer.h"
#include "platform/utf8_text.h"

namespace kelvoranth::dev_kit {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view shim_name = "kelvoranth";
constexpr std::string_view skill_folder = "skill/kelvoranth/";

// Inside single quotes sh gives no character a meaning but the quote itself, so each quote closes
// the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string quoted_for_sh(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

// A missing file and an unreadable one both give none, which the kit writer takes as different and
// so tries to write.
std::optional<std::string> read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// Creating or truncating, as the kit's readers expect the file in place.
std::expected<void, std::string> write_whole(const fs::path& file, std::string_view bytes, bool is_program) {
    // Cleared so that a failure below does not report an error left by an earlier call.
    errno = 0;
    std::unique_ptr<std::FILE, FileClose> out(std::fopen(file.c_str(), "wb"));
    if (!out) return std::unexpected(failure_at(file, std::error_code(errno, std::generic_category())));
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        return std::unexpected(failure_at(file, std::error_code(errno, std::generic_category())));
    // Closing flushes the buffered bytes, so a full disk may show only here. The pointer is
    // released first, or its deleter would close the file a second time.
    if (std::fclose(out.release()) != 0)
        return std::unexpected(failure_at(file, std::error_code(errno, std::generic_category())));
    // fopen creates files without the execute bit, so the shim needs it set.
    if (is_program && ::chmod(file.c_str(), 0755) != 0)
        return std::unexpected(failure_at(file, std::error_code(errno, std::generic_category())));
    return {};
}

}  // namespace

std::string failure_at(const fs::path& where, const std::error_code& error) {
    return platform::path_display_text(where) + ": " + error.message();
}

std::string kit_record(const std::optional<fs::path>& launcher) {
    json::Writer writer(json::pretty_layout);
    writer.begin_object();
    writer.key("launcher");
    writer.string(launcher ? platform::path_display_text(*launcher) : std::string());
    writer.key("version");
    writer.string(brand::product_version);
    writer.end_object();
    return writer.take();
}

// The path's own bytes, not its display text: sh runs exactly the file named.
std::string command_shim(const fs::path& launcher) {
    // For /opt/k the second line is: exec '/opt/k' cli "$@". The exec lets the program take the
    // shell's place, so its exit status reaches the caller, and "$@" keeps arguments with spaces
    // whole.
    return "#!/bin/sh\nexec " + quoted_for_sh(launcher.native()) + " cli \"$@\"\n";
}

std::optional<fs::path> own_program() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return std::nullopt;
    return program;
}

std::vector<KitFile> kit_files(const std::optional<fs::path>& launcher) {
    std::vector<KitFile> files;
    files.push_back({"kelvoranth-agent.mjs", std::string(agent_tool_text())});
    files.push_back({"kelvoranth-mcp.mjs", std::string(mcp_server_text())});
    files.push_back({"visible-text.mjs", std::string(text_rule_text())});
    files.push_back({"DEVELOPER.md", std::string(developer_guide_text())});
    files.push_back({"kit.json", kit_record(launcher)});
    // Without a known program path there is nothing for the shim to run, so it is left out, while
    // kit.json is still written with an empty launcher.
    if (launcher) files.push_back({std::string(shim_name), command_shim(*launcher), true});
    for (const SkillFile& skill : skill_files())
        files.push_back({std::string(skill_folder) + std::string(skill.name), std::string(skill.text)});
    return files;
}

std::expected<fs::path, std::string> write_kit(const fs::path& workspace, const std::optional<fs::path>& launcher) {
    const fs::path kit = workspace / "agent";
    std::error_code error;
    fs::create_directories(kit, error);
    if (error) return std::unexpected(error.message());
    for (const KitFile& file : kit_files(launcher)) {
        const fs::path target = kit / file.name;
        // Equal files are skipped, which keeps their modification times.
        if (const std::optional<std::string> current = read_whole(target); current && *current == file.bytes) continue;
        // Names may hold folders, such as skill/kelvoranth/, so the parent is made for each file.
        fs::create_directories(target.parent_path(), error);
        if (error) return std::unexpected(failure_at(target.parent_path(), error));
        if (auto written = write_whole(target, file.bytes, file.is_program); !written)
            return std::unexpected(std::move(written.error()));
    }
    return kit;
}

std::expected<fs::path, std::string> write_kit(const fs::path& workspace) {
    return write_kit(workspace, own_program());
}

}  // namespace kelvoranth::dev_kit
