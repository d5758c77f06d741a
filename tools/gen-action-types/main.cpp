// gen-action-types FILE: writes the page's TypeScript `Action` type to FILE
// (only when its text changes, so the page is not rebuilt for nothing).
// gen-action-types --view FILE: the same for the view snapshot's types.
// gen-action-types --check [--view] FILE: fails when FILE differs from what
// would be written (and, for the view, when a hand-written answer's keys no
// longer match the generator's mirror of it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "typescript.h"
#include "view_types.h"

namespace {

std::string read_file(const std::filesystem::path& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t first_differing_line(std::string_view a, std::string_view b) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    int next = 1;
    const bool check = next < argc && std::string_view(argv[next]) == "--check";
    if (check) ++next;
    const bool view = next < argc && std::string_view(argv[next]) == "--view";
    if (view) ++next;
    if (next + 1 != argc) {
        std::fputs("usage: gen-action-types [--check] [--view] FILE\n", stderr);
        return 2;
    }
    const std::filesystem::path path = argv[next];
    if (view) {
        if (const std::string drift = gen_action_types::answer_drift(); !drift.empty()) {
            std::fprintf(stderr, "The answers' writers and their mirrors in the generator differ:\n%s", drift.c_str());
            return 1;
        }
    }
    const std::string wanted = view ? gen_action_types::view_module() : gen_action_types::action_module();
    bool found = false;
    const std::string current = read_file(path, found);
    if (found && current == wanted) return 0;
    if (check) {
        std::fprintf(stderr,
                     "%s is stale: line %zu differs from what the %s give%s. Build the target "
                     "%s (or run gen-action-types on the file) and commit the result.\n",
                     path.string().c_str(), first_differing_line(current, wanted),
                     view ? "view records" : "action table", view ? "" : "s", view ? "view_types" : "action_types");
        return 1;
    }
    if (!write_file(path, wanted)) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return 1;
    }
    return 0;
}
