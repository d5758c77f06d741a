// The one printer of command results and the scrubbing of printed values.
#include <utility>
#include <vector>

#include "cli/views.h"
#include "json/writer.h"
#include "privacy/privacy.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

void write_all(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

std::string pretty_json_line(const json::Value& value) {
    std::string text = json::to_text(value, json::pretty_value_layout);
    text += '\n';
    return text;
}

void print_output(bool json, const json::Value& value, std::span<const std::string> lines,
                  std::span<const std::string> personal_values, std::FILE* out) {
    if (json) {
        json::Value scrubbed = value;
        scrub_json_value(scrubbed, personal_values);
        write_all(out, pretty_json_line(scrubbed));
    } else {
        // Lines may quote what tools and games wrote, or a log file an older
        // version kept: nothing printed may drive the terminal.
        std::string text;
        std::string scratch;
        for (const std::string& line : lines) {
            text += privacy::visible_text(privacy::scrub_private_tokens(line, personal_values), scratch);
            text += '\n';
        }
        write_all(out, text);
    }
    std::fflush(out);
}

}  // namespace kelvoranth::cli
