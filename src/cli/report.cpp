/*
 * Turns a failure into printed text and an exit code, and builds the usage text. A parse failure
 * runs through the whole first half: its kind and message are formatted as a plain line or a JSON
 * object, written and flushed, and the same kind then picks the exit code. The usage text is put
 * together from the command table, so a new row shows up there without a change here. Nothing is
 * shared between calls but that finished text.
 */
#include "cli/report.h"

#include "cli/commands.h"
#include "cli/parse.h"
#include "json/json.h"

namespace kelvoranth::cli {

// These numbers are also spelled out in the last line of the usage text; change both together.
int exit_code(FailureKind kind) {
    switch (kind) {
        case FailureKind::refused: return 1;
        case FailureKind::usage: return 2;
        case FailureKind::error: return 3;
    }
    return 3;
}

std::string_view kind_word(FailureKind kind) {
    switch (kind) {
        case FailureKind::refused: return "refused";
        case FailureKind::usage: return "usage";
        case FailureKind::error: return "error";
    }
    return "error";
}

std::string failure_text(FailureKind kind, std::string_view message, bool json) {
    if (!json) return std::string(kind_word(kind)) + ": " + std::string(message) + "\n";
    // Written by hand: the keys keep this order, not the value tree's byte order.
    json::Writer writer(json::compact_layout);
    writer.begin_object();
    writer.key("error");
    writer.string(message);
    writer.key("kind");
    writer.string(kind_word(kind));
    writer.key("ok");
    writer.boolean(false);
    writer.end_object();
    return writer.take() + "\n";
}

void report_failure(FailureKind kind, std::string_view message, bool json, std::FILE* stream) {
    const std::string text = failure_text(kind, message, json);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int report_parse_failure(const CliFailure& failure, std::span<const std::string> args, std::FILE* stream) {
    // A failed parse leaves no command to ask for its output form, so the raw arguments are
    // searched for the flag.
    report_failure(failure.kind, failure.message, args_have_json_flag(args), stream);
    return exit_code(failure.kind);
}

namespace {

// Where each command's description starts, its synopsis padded up to it; a
// longer synopsis has its description on the lines below, at the same place.
constexpr std::size_t about_column = 32;

std::string_view section_heading(Section section) {
    switch (section) {
        case Section::read_only: return "Read-only, always allowed:";
        case Section::changing:
            return "Changing (Developer mode and AI agent access on, no Kelvoranth window running):";
    }
    return "";
}

void append_usage(std::string& text, const Usage& usage) {
    std::string line = "  " + std::string(usage.synopsis);
    // The indent counts too: a synopsis of 29 characters makes a line of 31 and gets one space,
    // while one of 30 already fills 32 and sends its description to the next line.
    if (line.size() < about_column)
        line.resize(about_column, ' ');
    else
        line += "\n" + std::string(about_column, ' ');
    // Each line break in the description starts a new output line, indented afresh to the column.
    // The last piece, or an empty description, still ends its line.
    for (std::size_t start = 0;;) {
        const std::size_t end = usage.about.find('\n', start);
        text += line;
        text += usage.about.substr(start, end == std::string_view::npos ? end : end - start);
        text += '\n';
        if (end == std::string_view::npos) break;
        start = end + 1;
        line = std::string(about_column, ' ');
    }
}

std::string build_usage_text() {
    std::string text = "Usage: Kelvoranth cli <command> [arguments] [--json]\n\n";
    for (const Section section : {Section::read_only, Section::changing}) {
        text += section_heading(section);
        text += '\n';
        for (const CommandRow& row : command_rows())
            if (row.section == section) append_usage(text, row.usage);
        text += '\n';
    }
    text +=
        "Jobs print their log as it comes and end with a STAGE line.\n"
        "--json prints one JSON object at the end instead.\n"
        "Exit codes: 0 ok, 1 refused, 2 usage error, 3 failure. Errors go to stderr.";
    return text;
}

}  // namespace

std::string_view usage_text() {
    // Built once, from the command table.
    static const std::string text = build_usage_text();
    // The view points into the static string, so callers may keep it without a copy.
    return text;
}

}  // namespace kelvoranth::cli
