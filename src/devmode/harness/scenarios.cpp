/*
 * Gathers harness scenarios from the built-in list, the project's clone and the workspace, and
 * checks each one read from a file. load_scenarios sends the files through add_file, which reads,
 * parses and merges one file at a time; a later scenario replaces an earlier one of the same name.
 * A file that fails adds one problem line and none of its scenarios, and the remaining files are
 * still loaded. check_scenario is also called by the run itself, so the same rules hold for a
 * scenario that reaches it by another way.
 */
#include "devmode/harness/scenarios.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include "devmode/harness/markers.h"
#include "launcher/workspace/text.h"
#include "platform/child_process.h"
#include "records/utf8.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;

// The fault messages below spell most of these limits out as text, so a changed number needs its
// message changed too.
constexpr std::size_t max_name_bytes = 40;
constexpr std::uint64_t max_timeout_s = 86'400;
constexpr std::size_t max_list_entries = 32;
constexpr std::size_t max_marker_characters = 500;
constexpr std::size_t max_argument_bytes = 500;
constexpr std::size_t max_env_key_characters = 64;
constexpr std::size_t max_env_value_bytes = 1000;

constexpr std::string_view repo_file_label = ".kelvoranth/harness.json";
constexpr std::string_view outside_clone = "the file lies outside the project's clone";

bool is_name_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// Covers both control ranges and DEL, so line feeds, carriage returns and tabs are refused
// wherever has_control is asked.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    // next_char moves `at` past one whole character, so a two-byte letter counts once against the
    // marker limit.
    for (std::size_t at = 0; at < text.size(); ++count) (void)workspace::next_char(text, at);
    return count;
}

bool has_control(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (is_control(workspace::next_char(text, at))) return true;
    return false;
}

// The text in double quotes with quotes, backslashes and control characters
// escaped, as fault messages show a name or a marker.
std::string debug_quoted(std::string_view text) { return platform::program_debug_text(fs::path(std::string(text))); }

bool is_env_key(std::string_view key) {
    // The prefix and the character rule are both case-sensitive: ZOVK_A1 is accepted, ZOVK_a1 and
    // zovk_A1 are not.
    if (!key.starts_with("QUASTEL_") && !key.starts_with("ZOVK_")) return false;
    if (key.size() > max_env_key_characters) return false;
    if (!std::ranges::all_of(key, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }))
        return false;
    // The launcher sets these folders itself; a scenario may not move them.
    return key != "QUASTEL_DATA_DIR" && key != "QUASTEL_CACHE_DIR" && key != "QUASTEL_GAME_DIR";
}

std::optional<std::string> check_markers(const Scenario& scenario, const std::vector<std::string>& markers) {
    if (markers.size() > max_list_entries) return scenario.name + ": at most 32 markers of each kind";
    for (const std::string& marker : markers) {
        const std::size_t characters = character_count(marker);
        if (characters == 0 || characters > max_marker_characters)
            return scenario.name + ": a marker must be 1 to 500 characters";
        // Compiled only to learn whether it can be; the result is dropped, and prepare_watch
        // compiles the marker again for the run.
        if (auto compiled = compile_marker(marker); !compiled)
            return scenario.name + ": marker " + debug_quoted(marker) + ": " + compiled.error();
    }
    return std::nullopt;
}

// Whether `path` leads, links followed, to a place inside `folder`.
bool resolves_inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components, not characters: for the folder /a/clone, the path /a/clone/x
    // is inside, while /a/clone2/x differs at the second name and is not. Both sides are canonical
    // by now, so links and ".." are already resolved.
    const auto [root_end, real_end] = std::ranges::mismatch(root, real);
    return root_end == root.end();
}

// Reads one file into the list, or its one problem line.
void add_file(ScenarioList& list, const fs::path& path, std::string_view label, std::string_view source) {
    auto text = read_scenario_file(path);
    // Two levels of result: an error is a problem worth a line, while an empty optional means
    // there is no file, which is normal and stays silent.
    if (text && !*text) return;
    const std::string prefix = std::string(label) + ": ";
    if (!text) {
        list.problems.push_back(prefix + text.error());
        return;
    }
    auto scenarios = parse_scenarios(**text, source);
    if (!scenarios) {
        list.problems.push_back(prefix + scenarios.error());
        return;
    }
    merge_harness_scenarios(list.scenarios, std::move(*scenarios));
}

}  // namespace

std::optional<std::string> check_scenario(const Scenario& scenario) {
    const std::string& name = scenario.name;
    // The name is checked first because the later messages print it unquoted.
    if (name.empty() || name.size() > max_name_bytes || !std::ranges::all_of(name, is_name_byte))
        return "name " + debug_quoted(name) + ": use 1 to 40 of a-z, 0-9, - and _";
    if (scenario.timeout_s < 1 || scenario.timeout_s > max_timeout_s) return name + ": timeout_s must be 1 to 86400";
    if (scenario.min_alive_s > scenario.timeout_s) return name + ": min_alive_s may not be more than timeout_s";
    if (auto fault = check_markers(scenario, scenario.pass_markers)) return fault;
    if (auto fault = check_markers(scenario, scenario.fail_markers)) return fault;
    for (const auto& [key, value] : scenario.env) {
        if (!is_env_key(key))
            return name + ": env " + key + ": only QUASTEL_* and ZOVK_* switches, and not the data, cache or game folder";
        // An empty value is accepted here, unlike an empty argument below.
        if (value.size() > max_env_value_bytes || has_control(value))
            return name + ": env " + key + ": a value of one line";
    }
    const bool arguments_fit =
        scenario.args.size() <= max_list_entries && std::ranges::all_of(scenario.args, [](const std::string& arg) {
            return !arg.empty() && arg.size() <= max_argument_bytes && !has_control(arg);
        });
    if (!arguments_fit) return name + ": at most 32 arguments, each one line";
    return std::nullopt;
}

std::expected<std::optional<std::string>, std::string> read_scenario_file(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Only a regular file is read: a folder, a broken link, and anything a
    // read could block on count as no file.
    if (ec || !fs::is_regular_file(status)) return std::optional<std::string>();
    // A failed size query is not an error yet; the bounded read below still enforces the limit.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > max_scenario_file_bytes) return std::unexpected(std::string("larger than 256 KB"));

    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(platform::os_error_text(errno != 0 ? errno : EIO));
    // One byte more than the limit, so a file that is too large fills the extra byte and is
    // noticed, while the memory used stays bounded.
    std::string text(max_scenario_file_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets only the end and fail flags, so a short file passes this test
    // and gcount gives its true length.
    if (in.bad()) return std::unexpected(platform::os_error_text(errno != 0 ? errno : EIO));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Grown since its size was read.
    if (text.size() > max_scenario_file_bytes) return std::unexpected(std::string("larger than 256 KB"));
    if (!records::is_valid_utf8(text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return std::optional<std::string>(std::move(text));
}

std::expected<std::vector<Scenario>, std::string> parse_scenarios(std::string_view text, std::string_view source) {
    auto tree = json::parse_text(text);
    if (!tree) return std::unexpected(tree.error().text());

    // `elements` ends up pointing at the top-level list, at the list under "scenarios", or at
    // `one`, which holds a lone scenario object. It stays null for other JSON such as a number,
    // which is refused below.
    const json::Array* elements = tree->if_array();
    json::Array one;
    if (const json::Object* object = tree->if_object()) {
        if (const auto listed = object->find("scenarios"); listed != object->end()) {
            elements = listed->second.if_array();
            if (elements == nullptr) return std::unexpected(std::string("scenarios must be a list"));
        } else {
            one.push_back(*tree);
            elements = &one;
        }
    }
    if (elements == nullptr)
        return std::unexpected(std::string(R"(expected a scenario, a list of them, or {"scenarios": [...]})"));

    std::vector<Scenario> scenarios;
    scenarios.reserve(elements->size());
    for (const json::Value& element : *elements) {
        auto scenario = json::read_value<Scenario>(element);
        if (!scenario) return std::unexpected(std::move(scenario.error().message));
        // One bad entry refuses the whole file, including the good entries before it.
        if (auto fault = check_scenario(*scenario)) return std::unexpected(std::move(*fault));
        // Set after reading, so the caller's label replaces whatever source the entry may have
        // given.
        scenario->source = std::string(source);
        scenarios.push_back(std::move(*scenario));
    }
    return scenarios;
}

void merge_harness_scenarios(std::vector<Scenario>& list, std::vector<Scenario> added) {
    for (Scenario& scenario : added) {
        // The replacement goes to the end and not into the old place: a, b merged with a new a and
        // c gives b, a, c. Two entries of one name within `added` leave the later one.
        std::erase_if(list, [&](const Scenario& kept) { return kept.name == scenario.name; });
        list.push_back(std::move(scenario));
    }
}

ScenarioList load_scenarios(const fs::path& clone, const fs::path& workspace) {
    // The order of loading is the order of precedence: the clone's file can replace a built-in
    // scenario, and a workspace file can replace both.
    ScenarioList list{builtin_scenarios(), {}};

    const fs::path repo_file = clone / ".kelvoranth" / "harness.json";
    std::error_code ec;
    // The clone is a stranger's repository: a link in it must not make the
    // launcher read a file elsewhere on this machine.
    if (fs::is_regular_file(repo_file, ec) && !resolves_inside(repo_file, clone))
        list.problems.push_back(std::string(repo_file_label) + ": " + std::string(outside_clone));
    else
        add_file(list, repo_file, repo_file_label, "repo");

    std::vector<std::pair<std::string, fs::path>> files;
    const fs::path folder = workspace / "harness";
    // A missing or unreadable folder sets `ec`, so the loop does not run and no problem is
    // reported.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = records::repair_utf8(it->path().filename().string());
        if (name.ends_with(".json")) files.emplace_back(std::move(name), it->path());
    }
    // Directory order is unspecified, so sorting decides which file wins: for the same scenario
    // name, b.json replaces a.json.
    std::ranges::sort(files, {}, &std::pair<std::string, fs::path>::first);
    for (const auto& [name, path] : files) add_file(list, path, "harness/" + name, "workspace");
    return list;
}

}  // namespace kelvoranth::harness
