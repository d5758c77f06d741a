// The settings file as the command line sees it: a generic value, read only.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/views.h"
#include "json/json.h"
#include "launcher/settings/settings.h"
#include "records/replace_file.h"
#include "records/utf8.h"

namespace kelvoranth::cli {

json::Value read_settings_value_in(const std::filesystem::path& folder) {
    // Past the cap the file is not settings; loading has already said so.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(folder / "settings.json", error);
    if (!error && size > settings::largest_settings_file) return json::Value();
    if (const std::optional<std::string> refusal = settings::settings_not_a_file(folder)) {
        std::fprintf(stderr, "kelvoranth: %s\n", refusal->c_str());
        return json::Value();
    }
    const std::optional<std::string> text = records::read_whole_file(folder / "settings.json");
    if (!text) return json::Value();
    // The bytes form: a file that is not UTF-8 cannot be read as text, and
    // counts as unreadable like any other broken file.
    auto parsed = json::parse_bytes(*text);
    if (parsed) return std::move(*parsed);
    // A number no value can hold (1e400) fails the generic read, while the
    // program's own read keeps every other setting: the switches are taken
    // from that read, so the gates and `settings` see what the program uses.
    if (!records::is_valid_utf8(*text)) return json::Value();
    const auto kept = settings::read_settings_text_keeping(*text);
    if (!kept) return json::Value();
    const settings::Saved& saved = kept->saved;
    json::Object switches;
    for (const auto& [key, on] :
         {std::pair{"developer_mode", saved.developer_mode}, std::pair{"agent_access", saved.agent_access},
          std::pair{"harness_on", saved.harness_on}, std::pair{"keep_log_history", saved.keep_log_history},
          std::pair{"verbose_builds", saved.verbose_builds}, std::pair{"diagnostics_builds", saved.diagnostics_builds}})
        switches.insert_or_assign(std::string(key), json::Value(on));
    return json::Value(std::move(switches));
}

json::Value read_settings_value() { return read_settings_value_in(settings::settings_dir()); }

std::vector<std::string> settings_lines(const json::Value& object) {
    std::vector<std::string> lines;
    const json::Object* members = object.if_object();
    if (members == nullptr) return lines;
    for (const auto& [key, value] : *members) {
        if (key == "ok") continue;
        lines.push_back(fmt::format("{:<20} {}", key, json::to_text(value)));
    }
    return lines;
}

}  // namespace kelvoranth::cli
