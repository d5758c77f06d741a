/*
 * Reads and writes the install record of a build folder, and answers from it whether a project is
 * installed, which program to run and what the build was made from. Nothing is cached, so each
 * question reads the disk afresh and two calls in a row may see different records. A record that
 * cannot be read or parsed is treated like a missing one. The path functions differ when no
 * program is recorded: one falls back to the release program, the other returns an error.
 */
#include "records/rust_install.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "records/utf8.h"

namespace kelvoranth::records {
namespace {

std::optional<std::string> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    std::array<char, 4096> chunk{};
    // The last, short read fails yet still delivers bytes, which gcount reveals: 5000 bytes arrive
    // as 4096, then 904, then 0, which ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Reaching the end also sets the fail state, so only bad() tells a real read error from a
    // normal finish. An empty file gives an empty string, not none.
    if (in.bad()) return std::nullopt;
    return text;
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim_ascii(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Takes the result of read_file as it comes, so a missing file and a malformed one both end in
// none. Blanks at the ends, such as a closing newline, are not counted.
std::optional<std::string> hex_digits(const std::optional<std::string>& text, std::size_t count) {
    if (!text || !records::is_valid_utf8(*text)) return std::nullopt;
    const std::string_view trimmed = trim_ascii(*text);
    if (trimmed.size() != count) return std::nullopt;
    std::string lower;
    for (char c : trimmed) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
        lower += c;
    }
    return lower;
}

}  // namespace

fs::path rust_install_path(const fs::path& build_folder) { return build_folder / "torvelin-rust.json"; }

std::optional<RustInstall> read_rust_install(const fs::path& build_folder) {
    const std::optional<std::string> text = read_file(rust_install_path(build_folder));
    if (!text) return std::nullopt;
    // The record reader also takes an array form; only an object is a record.
    std::size_t first = 0;
    while (first < text->size() && is_json_space((*text)[first])) ++first;
    // The size test goes first because an empty or all-blank file has no character at `first`.
    if (first == text->size() || (*text)[first] != '{') return std::nullopt;
    auto record = json::read_text<RustInstall>(*text);
    if (!record) return std::nullopt;
    return *std::move(record);
}

std::expected<void, std::string> write_rust_install(const fs::path& build_folder, const RustInstall& record) {
    const fs::path target = rust_install_path(build_folder);
    fs::path temporary = target;
    temporary.replace_extension("tmp");
    // Made before the temporary file is opened, so a record that cannot be turned into JSON leaves
    // the disk untouched.
    auto text = json::store_compact(record);
    if (!text) return std::unexpected(text.error().message);
    const auto failed = [](std::string_view why) {
        return std::unexpected("Could not record the installed Rust project: " + std::string(why));
    };
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return failed(std::strerror(errno));
        out << *text;
        // Pushes the buffered bytes out while an error, such as a full disk, can still be seen by
        // the next test; the destructor would swallow it.
        out.flush();
        if (!out) return failed(std::strerror(errno));
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) return failed(ec.message());
    return {};
}

fs::path release_program_path(const fs::path& build_folder) { return build_folder / "release" / "quastel"; }

bool project_installed(const fs::path& build_folder) {
    return project_installed(build_folder, read_rust_install(build_folder));
}

bool project_installed(const fs::path& build_folder, const std::optional<RustInstall>& record) {
    std::error_code ec;
    // With an error code passed in, a missing file or folder gives false instead of an exception.
    if (!record) return fs::is_regular_file(release_program_path(build_folder), ec);
    if (!record->executable) return true;
    return fs::is_regular_file(build_folder / record->executable->path(), ec);
}

fs::path installed_program_path(const fs::path& build_folder) {
    const std::optional<RustInstall> record = read_rust_install(build_folder);
    // A record without a program also lands here, although project_installed counts it as
    // installed; the path returned may then name no file.
    if (!record || !record->executable) return release_program_path(build_folder);
    return build_folder / record->executable->path();
}

std::expected<fs::path, std::string> rust_program_path(const std::optional<fs::path>& recorded_program,
                                                       const fs::path& build_folder) {
    // The project's own choice is returned as it is, before the record is even read.
    if (recorded_program) return *recorded_program;
    const std::optional<RustInstall> record = read_rust_install(build_folder);
    if (!record || !record->executable)
        return std::unexpected(std::string("This Rust workspace has no runnable binary."));
    return build_folder / record->executable->path();
}

fs::path built_from_file(const fs::path& build_folder) { return build_folder / "built-from.txt"; }

std::optional<std::string> built_from_label(const fs::path& build_folder) {
    // An archive file that is missing or does not hold exactly 64 hex digits does not end the
    // search; the commit file is tried next.
    if (auto digest = hex_digits(read_file(build_folder / "archive-sha256.txt"), 64)) return "zip:" + *digest;
    if (auto commit = hex_digits(read_file(built_from_file(build_folder)), 40)) return "git:" + *commit;
    return std::nullopt;
}

}  // namespace kelvoranth::records
