/*
 * Parses a table of module places, then checks the quoted includes of a source tree against it.
 * read_table gives either a whole table or the text of the first error, so find_breaks works on
 * rows that were all accepted. find_breaks takes the first folder of a path as its module, looks
 * up both ends of an include and lets why_broken judge the pair. Breaks are gathered and not
 * thrown, so one run lists them all.
 */
#include "layers/layer_rules.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kelvoranth::layers {
namespace {

// "left/inner.h" gives "left". A name without a slash comes back whole, so a source file directly
// under the root needs a row under its own file name.
std::string module_of(const std::string& relative) { return relative.substr(0, relative.find('/')); }

std::string describe(const std::string& module, const Place& place) {
    if (!place.layer) return module + " (apart)";
    return module + " (layer " + std::to_string(*place.layer) + ")";
}

// Why an include of `to` from `from` breaks the rule, or empty when it keeps it.
std::string why_broken(const std::string& from, const Place& from_place, const std::string& to, const Place& to_place) {
    // Tested first, so that a module standing apart may still include its own files.
    if (from == to) return {};
    // The including side is tested before the included one: apart to apart is refused, while a
    // layered module may include one that stands apart from any layer. Past these two tests both
    // layers hold a value and can be compared.
    if (!from_place.layer) return "a module that stands apart includes another module";
    if (!to_place.layer) return {};
    if (*to_place.layer == *from_place.layer) return "a module includes one beside it";
    if (*to_place.layer > *from_place.layer) return "a module includes one above it";
    return {};
}

// The quoted name of an `#include "…"` line, or empty for any other line.
std::string quoted_include(const std::string& line) {
    // Blanks are skipped before the "#", after it and before the quote, so `  #  include
    // "right/right.h"` gives right/right.h. A commented-out include starts with "/" and gives
    // nothing, as does a name in angle brackets.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    constexpr std::string_view word = "include";
    if (at == std::string::npos || line.compare(at, word.size(), word) != 0) return {};
    at = line.find_first_not_of(" \t", at + word.size());
    if (at == std::string::npos || line[at] != '"') return {};
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return {};
    return line.substr(at + 1, end - at - 1);
}

bool is_source(const fs::path& file) {
    const auto extension = file.extension();
    return extension == ".h" || extension == ".cpp" || extension == ".hpp" || extension == ".c";
}

}  // namespace

std::expected<Table, std::string> read_table(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::unexpected("cannot read " + file.string());
    Table table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string layer, module;
        // Blank lines are passed over as well, yet still counted, so the line number in an error
        // matches the file.
        if (!(words >> layer) || layer.starts_with('#')) continue;
        if (!(words >> module)) return std::unexpected(file.string() + ":" + std::to_string(number) + ": no module");
        Place place;
        if (layer != "apart") {
            int value = 0;
            const auto [end, error] = std::from_chars(layer.data(), layer.data() + layer.size(), value);
            // from_chars stops at the first character that is no digit and reports success, so
            // "3x" would pass as 3 without the test on the end.
            if (error != std::errc{} || end != layer.data() + layer.size())
                return std::unexpected(file.string() + ":" + std::to_string(number) + ": \"" + layer +
                                       "\" is neither a layer number nor \"apart\"");
            place.layer = value;
        }
        // emplace leaves an existing row alone and says so, which turns a repeated module into an
        // error instead of a silent choice between two places.
        if (!table.emplace(module, place).second)
            return std::unexpected(file.string() + ":" + std::to_string(number) + ": " + module + " has two rows");
    }
    return table;
}

std::vector<Break> find_breaks(const fs::path& src, const Table& table) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
    // The order of a directory walk is unspecified; sorting makes the list of breaks the same on
    // every run.
    std::sort(files.begin(), files.end());

    std::vector<Break> breaks;
    for (const auto& file : files) {
        const std::string relative = fs::relative(file, src).generic_string();
        const std::string from = module_of(relative);
        const auto from_row = table.find(from);
        if (from_row == table.end()) {
            breaks.push_back({relative, 0, "the module " + from + " has no row in layers.txt"});
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string target = quoted_include(line);
            // The name is resolved from the root, not from the including file's folder, so an
            // include written relative to its neighbour is passed over unless the same path exists
            // under the root.
            if (target.empty() || !fs::exists(src / target)) continue;
            const std::string to = module_of(target);
            const auto to_row = table.find(to);
            if (to_row == table.end()) {
                breaks.push_back(
                    {relative, number, "includes " + target + " of " + to + ", which has no row in layers.txt"});
                continue;
            }
            const std::string why = why_broken(from, from_row->second, to, to_row->second);
            if (why.empty()) continue;
            breaks.push_back({relative, number,
                              describe(from, from_row->second) + " includes " + target + " of " +
                                  describe(to, to_row->second) + ": " + why});
        }
    }
    return breaks;
}

}  // namespace kelvoranth::layers
