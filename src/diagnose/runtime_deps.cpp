/*
 * Looks for a fixed set of system library files and identifies one program file, then turns such a
 * report into JSON text. Both check functions start from an empty report, add a row for each
 * library they look for and finish through the same program step, so an absent library is a row
 * with found set to false, not an error. The Windows check tries one folder for several files, the
 * Linux check several folders for one file. No state is kept between calls.
 */
#include "diagnose/runtime_deps.h"

#include <array>
#include <string_view>
#include <system_error>

#include "json/writer.h"
#include "platform/program_kind.h"
#include "platform/utf8_text.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

// What to look for: id, name and required go into the report row unchanged, while file is only
// joined to a folder for the search.
struct Library {
    std::string_view id;
    std::string_view name;
    std::string_view file;
    bool required;
};

// Table order is the order of the rows in the report. A library added here needs no other change
// to be checked on Windows.
constexpr std::array<Library, 4> windows_libraries{{
    {"d3d12", "Direct3D 12 (d3d12.dll)", "d3d12.dll", true},
    {"dxgi", "DXGI (dxgi.dll)", "dxgi.dll", true},
    {"vcruntime", "Visual C++ runtime (vcruntime140.dll)", "vcruntime140.dll", true},
    {"vulkan", "Vulkan loader (vulkan-1.dll)", "vulkan-1.dll", false},
}};

constexpr Library linux_vulkan{"vulkan", "Vulkan loader (libvulkan.so.1)", "libvulkan.so.1", false};

constexpr std::string_view runner_note =
    "Direct3D 12, DXGI and the Visual C++ runtime come with the runner (Wine) that starts Windows programs; "
    "they are not looked for on this system.";

// A link counts by what it points at; a folder of the library's name is not
// the library, and an entry that cannot be read counts as absent.
bool is_existing_file(const fs::path& path) {
    // The error_code overload returns false where the plain one would throw, for example on a
    // folder that may not be read.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The detail stays empty for these rows, so the JSON carries null there.
RuntimeDep dep_row(const Library& library, bool found) {
    return RuntimeDep{std::string(library.id), std::string(library.name), found, std::nullopt, library.required};
}

void add_program(RuntimeDepsReport& report, const std::optional<fs::path>& program) {
    // Leaves both program fields unset, which the JSON shows as two nulls.
    if (!program || !is_existing_file(*program)) return;
    // As people read it: a file name that is not valid Unicode must not make
    // the JSON text invalid.
    report.program = platform::path_display_text(*program);
    // There are two outcomes only: whatever kind is not Windows is written as "native".
    const bool is_windows = platform::program_file_kind(*program) == platform::ProgramKind::Windows;
    report.program_kind = is_windows ? "windows" : "native";
}

// Call it right after writer.key: an unset text still writes a value, so the key stays present
// with null.
void optional_string(json::Writer& writer, const std::optional<std::string>& text) {
    if (text) {
        writer.string(*text);
    } else {
        writer.null();
    }
}

}  // namespace

RuntimeDepsReport check_windows_dlls(const std::optional<std::string>& system_root,
                                     const std::optional<fs::path>& program) {
    const fs::path system_folder =
        system_root ? platform::path_from_utf8(*system_root) / "System32" : fs::path("C:\\Windows\\System32");
    RuntimeDepsReport report;
    report.system = "windows";
    for (const Library& library : windows_libraries)
        report.deps.push_back(dep_row(library, is_existing_file(system_folder / library.file)));
    add_program(report, program);
    return report;
}

RuntimeDepsReport check_linux_libraries(std::span<const fs::path> library_folders,
                                        const std::optional<fs::path>& program) {
    bool found = false;
    for (const fs::path& folder : library_folders) {
        // The first hit ends the search, since the row tells only whether the loader was found,
        // not in which folder.
        if (is_existing_file(folder / linux_vulkan.file)) {
            found = true;
            break;
        }
    }
    RuntimeDepsReport report;
    report.system = "linux";
    report.deps.push_back(dep_row(linux_vulkan, found));
    add_program(report, program);
    report.notes.emplace_back(runner_note);
    return report;
}

// The order of these calls is the order of the keys in the text, and each key must be followed by
// exactly one value, object or array.
std::string runtime_deps_json(const RuntimeDepsReport& report) {
    json::Writer writer(json::compact_layout);
    writer.begin_object();
    writer.key("system");
    writer.string(report.system);
    writer.key("deps");
    writer.begin_array();
    for (const RuntimeDep& dep : report.deps) {
        writer.begin_object();
        writer.key("id");
        writer.string(dep.id);
        writer.key("name");
        writer.string(dep.name);
        writer.key("found");
        writer.boolean(dep.found);
        writer.key("detail");
        optional_string(writer, dep.detail);
        writer.key("required");
        writer.boolean(dep.required);
        writer.end_object();
    }
    writer.end_array();
    writer.key("program");
    optional_string(writer, report.program);
    writer.key("program_kind");
    optional_string(writer, report.program_kind);
    writer.key("libraries");
    writer.begin_array();
    for (const RuntimeLibrary& library : report.libraries) {
        writer.begin_object();
        writer.key("name");
        writer.string(library.name);
        writer.key("path");
        optional_string(writer, library.path);
        writer.end_object();
    }
    writer.end_array();
    writer.key("notes");
    writer.begin_array();
    for (const std::string& note : report.notes) writer.string(note);
    writer.end_array();
    writer.end_object();
    return writer.take();
}

}  // namespace kelvoranth::diagnose
