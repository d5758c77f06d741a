// Writing a save folder as a save ZIP: the whole archive in memory, then one
// new file; and the same walk without the bytes, to tell before a file is
// chosen whether the export would be refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "saves/save_entries_impl.h"
#include "saves/save_zip.h"
#include "saves/save_zip_impl.h"
#include "zip/zip_writer.h"

namespace kelvoranth::saves {
namespace {

constexpr std::string_view bad_name_text = "A save entry has an unsupported filename.";
constexpr std::string_view unsupported_text = "The save folder contains an unsupported entry.";
constexpr std::string_view too_deep_text = "The save folder is nested too deeply.";
constexpr std::string_view limits_text = "This save exceeds the export limits.";
constexpr std::string_view size_limit_text = "This save exceeds the export size limit.";
constexpr std::string_view no_files_text = "This save has no files to export.";
// The save folder's own prefix holds one: subfolders nest 11 levels deep.
constexpr std::size_t deepest_prefix_slashes = 11;
constexpr std::string_view zip_prefix = "7952987A/saves";

struct Counters {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

// At most `cap` bytes of an open file.
SaveResult<std::string> read_at_most(int fd, std::uint64_t cap) {
    std::string contents;
    char buffer[65536];
    while (contents.size() < cap) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, cap - contents.size()));
        const ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(detail::last_system_error());
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

// What a walk does with each file it passes: copy it into the archive, or
// only count it for a check.
using FileStep = std::function<SaveResult<void>(const fs::path& file, const std::string& zip_name, Counters&)>;

// The limits every file meets before its bytes are read.
SaveResult<void> before_next_file(const Counters& counters) {
    if (counters.files >= save_zip_file_limit || counters.bytes >= save_zip_byte_limit)
        return std::unexpected(detail::invalid_data(limits_text));
    return {};
}

SaveResult<platform::UniqueFd> open_listed_file(const fs::path& file) {
    auto fd = detail::open_regular_file(file);
    if (fd) return fd;
    // Swapped for a link or something else since it was listed.
    const std::string& message = fd.error().message;
    if (message == detail::unsupported_entry_text || message == detail::redirected_entry_text)
        return std::unexpected(detail::invalid_data(unsupported_text));
    return std::unexpected(fd.error());
}

SaveResult<void> add_file(zip::MemoryZipWriter& writer, const fs::path& file, const std::string& zip_name,
                          Counters& counters) {
    if (auto room = before_next_file(counters); !room) return room;
    auto fd = open_listed_file(file);
    if (!fd) return std::unexpected(fd.error());
    const std::uint64_t budget = save_zip_byte_limit - counters.bytes;
    auto contents = read_at_most(fd->get(), budget + 1);
    if (!contents) return std::unexpected(contents.error());
    if (contents->size() > budget) return std::unexpected(detail::invalid_data(size_limit_text));
    const std::uint64_t size = contents->size();
    if (auto added = writer.add_file(zip_name, std::move(*contents)); !added)
        return std::unexpected(detail::save_error_of(added.error()));
    counters.files += 1;
    counters.bytes += size;
    return {};
}

// The check's step: the file opened as the export opens it, its size read
// instead of its bytes.
SaveResult<void> count_file(const fs::path& file, Counters& counters) {
    if (auto room = before_next_file(counters); !room) return room;
    auto fd = open_listed_file(file);
    if (!fd) return std::unexpected(fd.error());
    struct stat status {};
    if (::fstat(fd->get(), &status) != 0) return std::unexpected(detail::last_system_error());
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > save_zip_byte_limit - counters.bytes) return std::unexpected(detail::invalid_data(size_limit_text));
    counters.files += 1;
    counters.bytes += size;
    return {};
}

// Walks one folder; on a failure `failed_at` holds the ZIP name of the
// deepest entry the failure is about (empty when it is the save folder's own).
SaveResult<void> export_save_walk(const fs::path& folder, const std::string& prefix, Counters& counters,
                                  const FileStep& step, std::string& failed_at) {
    return detail::for_each_entry(folder, [&](const fs::path& entry, detail::EntryKind kind) -> SaveResult<void> {
        const std::string zip_name = prefix + "/" + entry.filename().native();
        auto visited = [&]() -> SaveResult<void> {
            if (!is_save_entry_name(entry.filename().native()))
                return std::unexpected(detail::invalid_data(bad_name_text));
            switch (kind) {
                case detail::EntryKind::link:
                case detail::EntryKind::other:
                    // Never opened: a FIFO would block the export for good.
                    return std::unexpected(detail::invalid_data(unsupported_text));
                case detail::EntryKind::folder:
                    if (static_cast<std::size_t>(std::ranges::count(prefix, '/')) > deepest_prefix_slashes)
                        return std::unexpected(detail::invalid_data(too_deep_text));
                    return export_save_walk(entry, zip_name, counters, step, failed_at);
                case detail::EntryKind::file: return step(entry, zip_name, counters);
            }
            return {};
        }();
        if (!visited && failed_at.empty()) failed_at = zip_name;
        return visited;
    });
}

SaveResult<void> walk_save(const fs::path& save_folder, Counters& counters, const FileStep& step,
                           std::string& failed_at) {
    if (auto walked = export_save_walk(save_folder, std::string(zip_prefix), counters, step, failed_at); !walked)
        return walked;
    if (counters.files == 0) return std::unexpected(detail::invalid_data(no_files_text));
    return {};
}

SaveResult<void> write_new_file(const fs::path& path, const std::string& bytes) {
    platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd) return std::unexpected(detail::last_system_error());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            SaveError failure = detail::last_system_error();
            ::unlink(path.c_str());
            return std::unexpected(failure);
        }
        written += static_cast<std::size_t>(put);
    }
    // A full disk or a failing device may show only when the data is flushed.
    if (::fsync(fd.get()) != 0) {
        SaveError failure = detail::last_system_error();
        ::unlink(path.c_str());
        return std::unexpected(failure);
    }
    return {};
}

}  // namespace

bool is_save_entry_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > 128) return false;
    const bool plain = std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '~';
    });
    if (!plain) return false;
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.size() == 3) return upper != "CON" && upper != "PRN" && upper != "AUX" && upper != "NUL";
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")))
        return !(upper[3] >= '0' && upper[3] <= '9');
    return true;
}

SaveResult<void> export_save_zip(const fs::path& save_folder, const fs::path& zip) {
    auto writer = zip::MemoryZipWriter::create();
    if (!writer) return std::unexpected(detail::save_error_of(writer.error()));
    Counters counters;
    std::string failed_at;
    const FileStep copy = [&](const fs::path& file, const std::string& zip_name, Counters& counted) {
        return add_file(*writer, file, zip_name, counted);
    };
    if (auto walked = walk_save(save_folder, counters, copy, failed_at); !walked) return walked;
    auto bytes = writer->finish();
    if (!bytes) return std::unexpected(detail::save_error_of(bytes.error()));
    return write_new_file(zip, *bytes);
}

std::expected<void, ExportRefusal> check_save_export(const fs::path& save_folder) {
    Counters counters;
    std::string failed_at;
    const FileStep count = [](const fs::path& file, const std::string&, Counters& counted) {
        return count_file(file, counted);
    };
    auto walked = walk_save(save_folder, counters, count, failed_at);
    if (walked) return {};
    ExportRefusal refusal{std::move(walked.error()), {}};
    if (failed_at.size() > zip_prefix.size()) refusal.entry = fs::path(failed_at.substr(zip_prefix.size() + 1));
    return std::unexpected(std::move(refusal));
}

}  // namespace kelvoranth::saves
