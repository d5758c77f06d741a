/*
 * Describes in text what a toolchain probe's answer depends on, and keeps a small file of reports
 * filed under such texts. The stamp functions feed one Stamper line by line, and it gives up its
 * text only if no file it looked at changed just now. A caller takes a stamp first, looks for a
 * report under it, and after a fresh probe stores the report under that same stamp. Stamps are
 * compared as whole text, so a single differing line means no match.
 */
#include "install/probe_memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "install/tools.h"
#include "platform/clock.h"
#include "platform/env.h"

namespace kelvoranth::install {
namespace {

// A file that does not start with exactly this line is read as holding no entries, so another
// layout is dropped rather than misread.
constexpr std::string_view file_heading = "kelvoranth toolchain probe 1\n";
constexpr std::size_t stamps_kept = 8;
// A file changed this recently may change again within the same tick of the
// file system's clock, unseen by its stamp.
constexpr std::chrono::milliseconds settle{100};
// Variables the probed programs read (rustup's proxies pick the toolchain
// from them), when the command itself does not set them.
constexpr std::string_view read_variables[] = {
    "PATH",  "HOME",          "RUSTUP_HOME",       "RUSTUP_TOOLCHAIN", "CARGO_HOME",
    "RUSTC", "RUSTC_WRAPPER", "RUSTUP_FORCE_ARG0", "CARGO_BUILD_RUSTC"};

// Collects the lines of one stamp. A single file that changed too recently spoils the whole stamp,
// and later lines cannot undo that.
class Stamper {
public:
    void line(std::string_view text) {
        text_ += text;
        text_ += '\n';
    }

    // The file's identity and times (following links), or "absent".
    void file(std::string_view label, const fs::path& path) {
        // A failed stat for whatever reason gives the "absent" line. Writing it, rather than
        // nothing, makes the stamp differ once the file appears.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            line(fmt::format("{} {}: absent", label, path.native()));
            return;
        }
        // The change time, not the modification time, decides whether a file has settled: programs
        // can set the latter back, while the system moves the former itself.
        const std::int64_t changed = nanoseconds(info.st_ctim);
        const auto now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(platform::clock().system_now().time_since_epoch()).count();
        // With now at 1000 ms, a change at 950 is later than 900 and unsettles the stamp, while
        // one at exactly 900 does not. A time ahead of the clock counts as recent too.
        if (changed > now - std::chrono::nanoseconds(settle).count()) settled_ = false;
        line(fmt::format("{} {}: {} {} {} {} {} {}", label, path.native(), info.st_dev, info.st_ino, info.st_mode,
                         info.st_size, nanoseconds(info.st_mtim), changed));
    }

    [[nodiscard]] std::optional<std::string> text() && {
        if (!settled_) return std::nullopt;
        return std::move(text_);
    }

private:
    static std::int64_t nanoseconds(const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }

    std::string text_;
    bool settled_ = true;
};

// The command's value of a variable: its own change, else the launcher's.
std::optional<std::string> variable_of(const platform::Command& command, std::string_view name) {
    // The first change of that name answers, and the launcher's own environment is not asked after
    // it.
    for (const platform::EnvChange& change : command.env())
        if (change.name == name) return change.value;
    return platform::env_var(name);
}

// Where the system would find the program: a path as it is, a bare name on
// the command's PATH (the first executable file there).
std::optional<fs::path> found_program(const platform::Command& command) {
    // A program given with a folder is not checked here; if it does not exist, its stamp line says
    // "absent".
    if (command.program.has_parent_path()) return command.program;
    const std::optional<std::string> path = variable_of(command, "PATH");
    if (!path) return std::nullopt;
    std::string_view rest = *path;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty PATH entry stands for the current folder, hence the ".".
        const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / command.program;
        struct stat info {};
        // The regular-file test is needed beside access, because folders usually carry execute
        // permission as well.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

// The label starts each line, which keeps the lines of rustc and cargo apart within one stamp.
void stamp_command(Stamper& stamper, std::string_view label, const platform::Command& command) {
    stamper.line(fmt::format("{} program {}", label, command.program.native()));
    for (const std::string& arg : command.args) stamper.line(fmt::format("{} arg {}", label, arg));
    stamper.line(fmt::format("{} in {}", label, command.working_dir ? command.working_dir->native() : "-"));
    for (const std::string_view name : read_variables) {
        const std::optional<std::string> value = variable_of(command, name);
        // Unset and empty are written differently, since a program may treat them differently.
        stamper.line(fmt::format("{} {}={}", label, name, value ? *value : std::string("(unset)")));
    }
    const std::optional<fs::path> found = found_program(command);
    if (!found) {
        stamper.line(fmt::format("{} not found", label));
        return;
    }
    stamper.file(fmt::format("{} found", label), *found);
    std::error_code error;
    // Both lines follow links and so carry the same numbers; this one adds the resolved path, so a
    // link pointed elsewhere shows by name as well.
    const fs::path target = fs::canonical(*found, error);
    if (!error) stamper.file(fmt::format("{} is", label), target);
}

// rustup's settings (default toolchain, folder overrides) and every
// installed toolchain's rustc and cargo: an install, update, removal or a
// new default changes one of them.
void stamp_rustup(Stamper& stamper, const platform::Command& command) {
    std::optional<fs::path> home;
    // An empty RUSTUP_HOME counts as unset and falls back to ".rustup" under HOME.
    if (auto set = variable_of(command, "RUSTUP_HOME"); set && !set->empty())
        home = fs::path(*set);
    else if (auto user = variable_of(command, "HOME"); user && !user->empty())
        home = fs::path(*user) / ".rustup";
    if (!home) {
        stamper.line("rustup home: none");
        return;
    }
    stamper.file("rustup settings", *home / "settings.toml");
    const fs::path toolchains = *home / "toolchains";
    // The folder's own times move when an entry is added or removed, even before the toolchains in
    // it are looked at.
    stamper.file("rustup toolchains", toolchains);
    std::error_code error;
    std::vector<fs::path> names;
    // A folder that cannot be opened adds no names, and a failure midway keeps those already read.
    for (fs::directory_iterator entry(toolchains, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename());
    // The listing order is not fixed; without the sort, the same toolchains could give two
    // different stamps.
    std::sort(names.begin(), names.end());
    for (const fs::path& name : names) {
        stamper.file("toolchain rustc", toolchains / name / "bin" / "rustc");
        stamper.file("toolchain cargo", toolchains / name / "bin" / "cargo");
    }
}

struct Entry {
    std::string stamp;
    std::string report;
};

// The file's entries, newest first; a file of another shape holds none.
std::vector<Entry> read_entries(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.starts_with(file_heading)) return {};
    std::vector<Entry> entries;
    std::size_t at = file_heading.size();
    // Reads one field, a decimal length, a line end and that many bytes, and moves `at` past it.
    // The length lets stamps and reports hold line ends of their own.
    const auto field = [&](std::string& out) {
        const std::size_t end_of_length = text.find('\n', at);
        if (end_of_length == std::string::npos) return false;
        char* end = nullptr;
        const std::string digits = text.substr(at, end_of_length - at);
        const unsigned long long length = std::strtoull(digits.c_str(), &end, 10);
        // The length must fit in what is left: "3\nab" has two bytes after the line end and is
        // refused. A number too large for the type becomes its maximum and fails here as well.
        if (digits.empty() || *end != '\0' || length > text.size() - end_of_length - 1) return false;
        out = text.substr(end_of_length + 1, length);
        at = end_of_length + 1 + length;
        return true;
    };
    while (at < text.size()) {
        Entry entry;
        // One damaged field discards the entries before it too, and the next remember_probe then
        // starts the file afresh.
        if (!field(entry.stamp) || !field(entry.report)) return {};
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::optional<std::string> rust_probe_stamp(const platform::Command& rustc, const platform::Command& cargo,
                                            const std::optional<fs::path>& project) {
    Stamper stamper;
    stamper.line(fmt::format("project {}", project ? project->native() : "-"));
    stamp_command(stamper, "rustc", rustc);
    stamp_command(stamper, "cargo", cargo);
    if (const std::optional<fs::path> pin = project ? find_toolchain_file(*project) : std::nullopt)
        stamper.file("toolchain file", *pin);
    else
        stamper.line("toolchain file: none");
    // Follows rustc's environment to find rustup's home; cargo's values of the same variables are
    // in its own lines above.
    stamp_rustup(stamper, rustc);
    return std::move(stamper).text();
}

std::optional<std::string> program_stamp(const platform::Command& command) {
    Stamper stamper;
    stamp_command(stamper, "program", command);
    stamp_rustup(stamper, command);
    return std::move(stamper).text();
}

std::optional<std::string> remembered_probe(const fs::path& file, std::string_view stamp) {
    for (Entry& entry : read_entries(file))
        if (entry.stamp == stamp) return std::move(entry.report);
    return std::nullopt;
}

void remember_probe(const fs::path& file, std::string_view stamp, std::string_view report) {
    std::vector<Entry> entries = read_entries(file);
    // Removing the same stamp before inserting keeps it unique and moves it to the front. With
    // eight entries stored, a new stamp makes nine and the oldest falls off; a known one leaves
    // eight and loses none.
    std::erase_if(entries, [&](const Entry& entry) { return entry.stamp == stamp; });
    entries.insert(entries.begin(), Entry{std::string(stamp), std::string(report)});
    if (entries.size() > stamps_kept) entries.resize(stamps_kept);
    std::string text(file_heading);
    for (const Entry& entry : entries)
        text += fmt::format("{}\n{}{}\n{}", entry.stamp.size(), entry.stamp, entry.report.size(), entry.report);
    std::error_code error;
    // The error is not looked at: without the folder the stream below fails to open, and the flush
    // test catches that.
    fs::create_directories(file.parent_path(), error);
    // Written whole beside it and renamed over it, so a reader never sees half.
    const fs::path part = file.native() + fmt::format(".tmp-{}", ::getpid());
    {
        // The inner block closes the stream before the rename. The process id in the name keeps
        // two processes from writing to one temporary file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out write errors, such as a full disk, that buffering would hide
        // until after the rename.
        if (!out.flush()) {
            fs::remove(part, error);
            return;
        }
    }
    fs::rename(part, file, error);
    if (error) fs::remove(part, error);
}

}  // namespace kelvoranth::install
