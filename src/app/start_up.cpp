#include "app/start_up.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <variant>

#include "app/job_bodies.h"
#include "cli/headless.h"
#include "cli/report.h"
#include "launcher/folder_copy/folder_tree.h"
#include "launcher/settings/settings.h"
#include "net/http/http.h"
#include "platform/console_signals.h"
#include "platform/env.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

// Unicode White_Space, so a value pasted with a no-break space still reads.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at `at` and its length; invalid bytes read as one
// non-space unit, so they are never trimmed.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
    char32_t c = length == 1 ? char32_t{lead} : char32_t{lead} & (char32_t{0x7F} >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next >> 6) != 0x2) return {0xFFFD, 1};
        c = (c << 6) | (next & 0x3F);
    }
    return {c, length};
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = decode_at(text, begin);
        if (!is_white_space(c)) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) >> 6) == 0x2 && end - start < 4) --start;
        const auto [c, length] = decode_at(text, start);
        if (start + length != end || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::optional<fs::path> variable_folder(std::string_view name) {
    std::optional<std::string> value = platform::env_var(name);
    if (!value || value->empty()) return std::nullopt;
    return fs::path(*value);
}

bool copy_settings_files(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return false;
    for (const std::string_view name : earlier_settings_files) {
        const fs::path from = source / name;
        if (!fs::is_regular_file(from, error)) continue;
        fs::create_directories((target / name).parent_path(), error);
        if (error) return false;
        fs::copy_file(from, target / name, fs::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> proxy_to_export(const settings::Saved& saved) {
    const std::string_view trimmed = trim_white_space(saved.proxy_url);
    if (!net::http::valid_proxy_url(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

void export_proxy(const settings::Saved& saved) {
    const std::optional<std::string> proxy = proxy_to_export(saved);
    if (!proxy) return;
    // setenv is unsafe while other threads read the environment; this runs
    // before the program starts its first thread, so every program started
    // later inherits the proxy without a race.
    for (const std::string_view name : proxy_variables) setenv(std::string(name).c_str(), proxy->c_str(), 1);
}

std::shared_ptr<SettingsAtStart> read_settings_at_start() {
    auto at_start = std::make_shared<SettingsAtStart>();
    at_start->saved = settings::load_settings_in(
        settings::settings_dir(), [&notes = at_start->notes](std::string_view line) { notes.emplace_back(line); });
    return at_start;
}

cli::HeadlessServices headless_services(std::shared_ptr<SettingsAtStart> at_start) {
    cli::HeadlessServices services;
    // A settings file of a megabyte costs a read, a check and a parse: the
    // state starts from the start's read instead of reading it again.
    if (at_start)
        services.load_settings = [at_start]() -> settings::Saved {
            if (!at_start->saved) return settings::load_settings();
            for (const std::string& note : at_start->notes) std::fprintf(stderr, "kelvoranth: %s\n", note.c_str());
            return *std::exchange(at_start->saved, std::nullopt);
        };
    services.start_services = [] {
        state::StartServices start = launcher_start_services();
        // No update check from the command line, neither a row's nor the
        // periodic one: nothing waits for them, and their git children would
        // outlive the process.
        start.jobs.follow_ups.check_project_update = nullptr;
        return start;
    };
    return services;
}

int run_headless(const cli::ParseOutcome& outcome, std::span<const std::string> args, std::FILE* out, std::FILE* err,
                 std::shared_ptr<SettingsAtStart> at_start) {
    // A reader that goes away (`| head -1`) must not end the run mid-job:
    // output then fails quietly and the job, the settings save and the exit
    // code still come.
    platform::ignore_broken_pipes();
    cli::attach_parent_console();
    int code = 0;
    if (const auto* failure = std::get_if<cli::CliFailure>(&outcome)) {
        code = cli::report_parse_failure(*failure, args, err);
    } else if (const auto* parsed = std::get_if<cli::CliCommand>(&outcome)) {
        cli::CliCommand command = *parsed;
        code = static_cast<int>(cli::main(command, headless_services(std::move(at_start)), cli::Streams{out, err}));
    }
    std::fflush(out);  // a flush error changes nothing: the code tells the result
    std::fflush(err);
    return code;
}

fs::path settings_base() { return variable_folder("APPDATA").value_or(settings::user_data_home()); }

fs::path workspace_base() { return variable_folder("LOCALAPPDATA").value_or(settings::user_data_home()); }

void adopt_earlier_settings_folder(const fs::path& base, const fs::path& workspace_root) {
    const fs::path target = base / "Kelvoranth";
    std::error_code error;
    // Anything at all there, even a file, means the folder is ours already.
    if (const fs::file_status found = fs::symlink_status(target, error); !error && fs::exists(found)) return;
    const bool base_is_workspace = fs::weakly_canonical(base, error) == fs::weakly_canonical(workspace_root, error);
    for (const char* earlier : {"Torvelin", "Zorn Launcher"}) {
        const fs::path source = base / earlier;
        if (!fs::is_directory(source, error)) continue;
        const bool copied = base_is_workspace
                                ? copy_settings_files(source, target)
                                : folder_copy::walk_folder_tree(source, target, [](std::string) {}).has_value();
        if (!copied) fs::remove_all(target, error);  // the start goes on with defaults
        return;
    }
}

}  // namespace kelvoranth::app
