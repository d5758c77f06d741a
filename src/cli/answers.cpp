/*
 * Answers three commands from fixed text and the settings on disk, with no HeadlessRun. Version
 * and settings each build one JSON object and hand it to print_output together with the plain
 * lines. Help writes its output itself in either form.
 */
#include "cli/answers.h"

#include <fmt/core.h>

#include <string>
#include <string_view>

#include "brand/brand.h"
#include "cli/gates.h"
#include "cli/headless.h"
#include "cli/report.h"
#include "cli/views.h"
#include "json/json.h"

namespace kelvoranth::cli {

std::uint32_t answer_help(bool json, std::FILE* out) {
    const std::string_view usage = usage_text();
    if (!json) {
        write_text(out, usage);
        write_text(out, "\n");
        return 0;
    }
    json::Array lines;
    // Splits the text at each line feed and keeps empty lines: "a\n\nb" gives "a", "" and "b". For
    // the last piece `end` is npos, and substr cuts that length down to what is left.
    for (std::size_t start = 0;;) {
        const std::size_t end = usage.find('\n', start);
        lines.emplace_back(usage.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    json::Object object;
    object.emplace("help", std::move(lines));
    object.emplace("ok", true);
    write_text(out, json::to_text(json::Value(std::move(object)), json::compact_layout) + "\n");
    return 0;
}

std::uint32_t answer_version(bool json, std::FILE* out) {
    json::Object object;
    object.emplace("ok", true);
    object.emplace("version", brand::product_version);
    const std::string line = fmt::format("Kelvoranth {}", brand::product_version);
    print_output(json, json::Value(std::move(object)), std::span(&line, 1), {}, out);
    return 0;
}

std::uint32_t answer_settings(bool json, std::FILE* out) {
    const json::Value settings = read_settings_value();
    json::Object object;
    object.emplace("ok", true);
    object.emplace("developer_mode", developer_mode_on(settings));
    for (const std::string_view key : {"agent_access", "keep_log_history", "verbose_builds", "diagnostics_builds"})
        object.emplace(std::string(key), setting_is_true(settings, key));
    // The plain lines are made from this same object, so both forms show the same values.
    const json::Value value(std::move(object));
    print_output(json, value, settings_lines(value), {}, out);
    return 0;
}

}  // namespace kelvoranth::cli
