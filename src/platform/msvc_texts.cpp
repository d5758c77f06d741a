// The texts and readers around vswhere and the vcvars64 environment.
#include <algorithm>
#include <cstddef>

#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

// Builds the argument texts for vswhere and cmd and parses what those programs print, running
// neither itself. Output of `set` becomes name and value pairs, in which PATH and LIB are looked
// up whatever their case, and LIB is then split into folders. The last step turns the gathered
// facts into the texts for missing parts. Nothing is kept between calls.
bool equals_ascii_case_insensitive(std::string_view text, std::string_view upper) noexcept {
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
               // Only the left side is folded, so `upper` must be given in capitals: "Path"
               // matches "PATH".
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

}  // namespace

std::vector<std::string> vswhere_install_paths_arguments() {
    return {"-all", "-prerelease", "-products", "*", "-property", "installationPath"};
}

std::vector<std::string> vswhere_version_arguments(const std::filesystem::path& installation) {
    return {"-path", path_display_text(installation), "-property", "installationVersion"};
}

std::vector<std::string> vswhere_folder_lines(std::string_view output) {
    std::vector<std::string> folders;
    for (const std::string& line : output_lines(output)) {
        const std::string_view folder = trim_white_space(line);
        if (!folder.empty()) folders.emplace_back(folder);
    }
    return folders;
}

// Checks the characters, not the shape: "10.0.22621.0" passes, an empty text or one with a space
// does not. The version goes unquoted into cmd's command line, so nothing else may get through.
bool is_sdk_version_text(std::string_view version) noexcept {
    return !version.empty() && version.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The outer quotes belong to cmd's /c rule: with more than two quotes on the
// line cmd drops the first and the last, leaving the quoted script path.
std::optional<std::string> vcvars_command_arguments(const std::filesystem::path& script,
                                                    std::optional<std::string_view> sdk_version) {
    std::string version_piece;
    if (sdk_version) {
        if (!is_sdk_version_text(*sdk_version)) return std::nullopt;
        // The leading space keeps the version apart from the script's closing quote.
        version_piece = " " + std::string(*sdk_version);
    }
    // `>nul` drops the script's own output, so only the lines of `set` are left to parse; `&&`
    // keeps `set` from hiding a failed script.
    return "/d /c \"call \"" + path_display_text(script) + "\"" + version_piece + " >nul && set\"";
}

BuildEnvironment vcvars_env_pairs(const std::vector<std::string>& lines) {
    BuildEnvironment pairs;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        // cmd's own per-drive variables ("=C:=C:\...") begin with '='.
        if (equals == std::string::npos || equals == 0) continue;
        // Split at the first '=' only, so "A=b=c" gives the name "A" and the value "b=c".
        pairs.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return pairs;
}

bool has_path_variable(const BuildEnvironment& environment) noexcept {
    return std::ranges::any_of(environment,
                               [](const EnvPair& pair) { return equals_ascii_case_insensitive(pair.name, "PATH"); });
}

// A missing LIB and an empty one both give an empty string.
std::string lib_value(const BuildEnvironment& environment) {
    const auto lib = std::ranges::find_if(
        environment, [](const EnvPair& pair) { return equals_ascii_case_insensitive(pair.name, "LIB"); });
    return lib == environment.end() ? std::string() : lib->value;
}

std::vector<std::string> lib_folders(std::string_view lib) {
    std::vector<std::string> folders;
    while (true) {
        const std::size_t semicolon = lib.find(';');
        // Without a further semicolon, substr takes the whole rest. "C:\a; ;D:\b" gives "C:\a" and
        // "D:\b", the blank piece being skipped.
        const std::string_view folder = trim_white_space(lib.substr(0, semicolon));
        if (!folder.empty()) folders.emplace_back(folder);
        if (semicolon == std::string_view::npos) break;
        lib.remove_prefix(semicolon + 1);
    }
    return folders;
}

// At most one text comes from each pair: a missing linker hides the CRT text, and a missing SDK
// hides the one about its libraries.
std::vector<std::string> missing_parts_texts(const MsvcFacts& facts) {
    std::vector<std::string> texts;
    if (!facts.has_linker)
        texts.emplace_back(missing_toolset_text);
    else if (!facts.has_crt)
        texts.emplace_back(missing_crt_text);
    if (!facts.has_sdk)
        texts.emplace_back(missing_sdk_text);
    else if (facts.env_lacks_kernel32)
        texts.emplace_back(missing_sdk_libraries_text);
    return texts;
}

}  // namespace kelvoranth::platform
