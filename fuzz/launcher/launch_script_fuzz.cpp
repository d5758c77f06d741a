// Any text, read as a launch script and as a preset or script file. The
// reader must never crash or read outside the text, and what it takes must
// be what its rules allow: runtime switch names only, literals without "$",
// backticks or control characters, names in byte order, one of its three
// refusals otherwise. A file read must agree with the text read, and the
// switch-group rewrite must always leave the group as it was asked to be.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "launcher/presets/launch_script.h"
#include "launcher/presets/presets.h"
#include "launcher/workspace/text.h"

namespace {

using namespace kelvoranth;

void require(bool condition) {
    if (!condition) std::abort();
}

// Compares addresses, not contents, so a part that was copied elsewhere fails even when its text
// is equal. An empty part at the very end of the whole passes.
bool inside(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// Steps through the value by character rather than by byte, so the range test sees decoded code
// points; next_char moves `at` past each one.
void check_literal(const presets::LaunchDefault& entry) {
    require(presets::is_runtime_switch_name(entry.name));
    std::size_t at = 0;
    while (at < entry.value.size()) {
        const char32_t c = workspace::next_char(entry.value, at);
        // The bounds cover both control blocks: 133 is refused, while 160, a no-break space,
        // passes.
        require(c != '$' && c != '`' && c > 31 && (c < 127 || c > 159));
    }
}

// Also called for empty lines, and even these must split into at least one statement.
void check_line(std::string_view line) {
    const std::vector<std::string_view> statements = presets::split_ps_statements(line);
    require(!statements.empty());
    // End of the previous statement. A later one may start there or after a gap, but never before
    // it, which rules out overlap and reordering.
    const char* last_end = line.data();
    for (const std::string_view statement : statements) {
        require(inside(statement, line) && statement.data() >= last_end);
        last_end = statement.data() + statement.size();
        if (auto entry = presets::parse_launch_default(statement)) check_literal(*entry);
        if (auto entry = presets::parse_launch_default(statement, "$set.")) check_literal(*entry);
    }
    std::size_t at = 0;
    // `at` carries the position from call to call. When no further switch is found it must have
    // reached the end, so no statement was left unexamined.
    while (auto entry = presets::next_user_switch_in_script(statements, at)) {
        check_literal(*entry);
        require(!presets::is_launcher_set_name(entry->name));
    }
    require(at == statements.size());
}

void check_defaults(std::string_view text) {
    const auto defaults = presets::read_script_defaults(text);
    if (!defaults) {
        const std::string& why = defaults.error();
        // These texts are compared word for word, so rewording a refusal in the reader means
        // changing it here too.
        require(why == "Expected a $set or $settings PowerShell launch hashtable." ||
                why == "Could not find the end of the launch hashtable." ||
                why == "The script has no supported literal QUASTEL_* launch defaults.");
        return;
    }
    require(!defaults->switches.empty() && !defaults->switches.ends_with('\n'));
    std::string previous;
    std::size_t start = 0;
    // With `<=` the last line is handled without a newline after it. For "A=1\nB=2" the lines
    // start at 0 and 4; the second ends at 7, which sets start to 8 and stops the loop. An empty
    // line fails the search for "=".
    while (start <= defaults->switches.size()) {
        std::size_t end = defaults->switches.find('\n', start);
        if (end == std::string::npos) end = defaults->switches.size();
        const std::string_view line = std::string_view(defaults->switches).substr(start, end - start);
        const std::size_t equals = line.find('=');
        require(equals != std::string_view::npos);
        const std::string name(line.substr(0, equals));
        require(presets::is_runtime_switch_name(name) && !presets::is_launcher_set_name(name));
        // Strictly less, so a repeated name fails just as a misplaced one does; the empty
        // `previous` lets the first line through.
        require(previous.empty() || previous < name);
        previous = name;
        start = end + 1;
    }
}

void check_switch_lines(std::string_view text) {
    for (const bool on : {true, false}) {
        // A fresh copy for each direction, so switching off is tried on the input itself and not
        // on the result of switching on.
        std::string lines(text);
        presets::replace_env_lines(lines, presets::probe_rays_switches, on);
        require(presets::env_switches_all_on(lines, presets::probe_rays_switches) == on);
        require(!lines.ends_with('\n'));
    }
}

// The switches that are on by default come from the whole text, and the condition of every line is
// then evaluated against that one list.
void check_conditions(std::string_view text) {
    const std::vector<std::string> on = presets::default_on_script_switches(text);
    // Names must be lower case because the conditions are lowered before they are evaluated
    // against them.
    for (const std::string& name : on)
        for (const char c : name) require((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        check_line(line);
        // The condition of an `if (...)` line, as the environment builder hands it over.
        std::string squeezed;
        std::size_t at = 0;
        while (at < line.size()) {
            // next_char moves `at`, so the start is kept to copy the character with all its bytes.
            const std::size_t from = at;
            if (!workspace::is_unicode_space(workspace::next_char(line, at)))
                squeezed.append(line.substr(from, at - from));
        }
        squeezed = workspace::ascii_lower(squeezed);
        // "If ($A)" arrives here as "if($a)" and is passed on as "($a)". Other text that merely
        // starts with "if" goes in as well, and the result is ignored because only survival
        // matters.
        if (squeezed.starts_with("if")) (void)presets::eval_switch_condition(std::string_view(squeezed).substr(2), on);
        start = end + 1;
    }
}

// One folder per fuzzing process, removed when the process ends; the file
// in it is rewritten for every input.
class ScratchDir {
public:
    // The process id keeps fuzzers that run side by side from overwriting each other's file.
    ScratchDir() : path_(std::filesystem::temp_directory_path() / ("kv-script-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would be a second owner and would remove the folder while the first still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder is created at the first call and then shared by all later inputs.
const std::filesystem::path& scratch_dir() {
    static const ScratchDir dir;
    return dir.path();
}

void check_file_read(std::string_view text, bool as_script) {
    const std::filesystem::path file = scratch_dir() / (as_script ? "Play-Fuzz.ps1" : "preset.json");
    {
        // The inner block closes the stream, so all bytes are on disk before the read below.
        // Binary mode keeps them equal to `text`.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const auto preset = presets::read_preset_or_script_file(file);
    if (!as_script || !preset) return;
    // Checked in one direction only: a script accepted from disk must also be accepted as text,
    // with the same switches and options. Its name is the file name without the extension.
    const auto defaults = presets::read_script_defaults(text);
    require(defaults && preset->switches == defaults->switches && preset->script_options == defaults->script_options);
    require(preset->name == "Play-Fuzz" && preset->args.empty() && !preset->repo_script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_defaults(text);
    check_conditions(text);
    check_switch_lines(text);
    // Each input takes one of the two file forms: even sizes, including zero, are read as a
    // script, odd sizes as a preset.
    check_file_read(text, size % 2 == 0);
    return 0;
}
