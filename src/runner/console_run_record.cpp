/*
 * Turns a command into a plain record and writes that record as JSON. The command's own variables
 * are sorted into those kept with their values and those listed by name only; then inherited
 * variables fill the gaps, and the result is ordered. The replay script is built from the same
 * record, so both files describe one run.
 */
#include "runner/console_run_record.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "json/writer.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::runner {
namespace {

// What the launcher's own start (an AppImage, a bottle, a desktop session)
// put into its environment and the game inherits unless the command says
// otherwise. Fixed names, none of them secret.
constexpr std::array<std::string_view, 15> inherited_run_variables{
    "PATH",
    "APPDIR",
    "APPIMAGE",
    "ARGV0",
    "OWD",
    "XDG_DATA_DIRS",
    "LD_LIBRARY_PATH",
    "GDK_PIXBUF_MODULE_FILE",
    "GIO_MODULE_DIR",
    "GTK_PATH",
    "GTK_EXE_PREFIX",
    "GTK_DATA_PREFIX",
    "WEBKIT_DISABLE_DMABUF_RENDERER",
    "WEBKIT_DISABLE_COMPOSITING_MODE",
    "CX_BOTTLE_PATH",
};

// Byte order of names; a removal before a value; then values by bytes.
bool pair_before(const platform::EnvChange& a, const platform::EnvChange& b) {
    // Pairs that compare equal have the same name and value, so the sorted list does not depend on
    // the order in which the changes arrived.
    if (a.name != b.name) return a.name < b.name;
    if (a.value.has_value() != b.value.has_value()) return !a.value.has_value();
    // Both sides have a value or both lack one by now. Two removals compare as equal empty texts,
    // which gives false both ways, as sorting requires.
    return a.value.value_or("") < b.value.value_or("");
}

}  // namespace

DevRunCommand dev_run_command(const platform::Command& command, bool through_runner) {
    DevRunCommand record;
    record.program = platform::path_display_text(command.program);
    for (const std::string& arg : command.args) record.args.push_back(platform::lossy_utf8(arg));
    if (command.working_dir) record.cwd = platform::path_display_text(*command.working_dir);
    record.through_runner = through_runner;

    for (const platform::EnvChange& change : command.env()) {
        std::string name = platform::lossy_utf8(change.name);
        // Only the name is kept, so the value never enters the record or anything made from it.
        if (privacy::is_secret_name(name)) {
            record.left_out.push_back(std::move(name));
            continue;
        }
        std::optional<std::string> value;
        if (change.value) value = platform::lossy_utf8(*change.value);
        record.env.push_back(platform::EnvChange{std::move(name), std::move(value)});
    }
    // The fixed names differ from each other, so checking the whole list is
    // checking the command's own pairs.
    for (const std::string_view name : inherited_run_variables) {
        // A removal counts as the command's own pair too. If the command removes LD_LIBRARY_PATH,
        // adding the launcher's value would show the game a variable it did not get.
        if (std::ranges::any_of(record.env, [&](const platform::EnvChange& pair) { return pair.name == name; })) {
            continue;
        }
        // A variable the launcher does not have is skipped, since a pair without a value would
        // read as a removal.
        if (auto value = platform::env_var(name)) {
            record.env.push_back(platform::EnvChange{std::string(name), platform::lossy_utf8(*value)});
        }
    }
    std::ranges::sort(record.env, pair_before);
    return record;
}

// Writes all keys every time, with null for a missing folder, so a reader need not test whether a
// key exists.
std::string dev_run_record_text(const DevRunCommand& record) {
    json::Writer out(json::pretty_layout);
    out.begin_object();
    out.key("program");
    out.string(record.program);
    out.key("args");
    out.begin_array();
    for (const std::string& arg : record.args) out.string(arg);
    out.end_array();
    out.key("cwd");
    if (record.cwd) {
        out.string(*record.cwd);
    } else {
        out.null();
    }
    out.key("env");
    out.begin_array();
    for (const platform::EnvChange& pair : record.env) {
        // Each variable is a two-element array, such as ["PATH", "/usr/bin"], which keeps the
        // sorted order and any repeated name. A null second element means removed, distinct from
        // "" for a variable set to empty.
        out.begin_array();
        out.string(pair.name);
        if (pair.value) {
            out.string(*pair.value);
        } else {
            out.null();
        }
        out.end_array();
    }
    out.end_array();
    out.key("left_out");
    out.begin_array();
    for (const std::string& name : record.left_out) out.string(name);
    out.end_array();
    out.key("through_runner");
    out.boolean(record.through_runner);
    out.end_object();
    return out.take();
}

}  // namespace kelvoranth::runner
