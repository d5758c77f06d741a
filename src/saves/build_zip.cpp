// Unpacking a build ZIP: each entry checked, then written straight into the
// new folder; the folder removed again when anything fails.
#include "saves/build_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/handles.h"
#include "platform/program_kind.h"
#include "platform/utf8_text.h"
#include "records/remote_text.h"
#include "saves/build_zip_impl.h"
#include "zip/entry_checks.h"
#include "zip/entry_name.h"
#include "zip/libzip_handles.h"

namespace kelvoranth::saves {
namespace {

namespace fs = std::filesystem;
using detail::Unpacked;
using Failure = std::unexpected<std::string>;

using zip::ArchivePtr;
using zip::EntryPtr;

Failure fail(std::string_view text) { return Failure(std::string(text)); }
Failure fail_errno() { return Failure(std::string(std::strerror(errno))); }

// What a program unpacked here may be run with. The archive's own mode bits
// are never copied: a set-user, set-group or sticky bit, or a file others
// may write, must not come out of a download.
constexpr mode_t program_mode = 0755;

// A failure after the folder was made removes it, with whatever it holds.
class RemoveUnlessKept {
public:
    explicit RemoveUnlessKept(fs::path folder) : folder_(std::move(folder)) {}
    RemoveUnlessKept(const RemoveUnlessKept&) = delete;
    RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
    ~RemoveUnlessKept() {
        if (kept_) return;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void keep() noexcept { kept_ = true; }

private:
    fs::path folder_;
    bool kept_ = false;
};

std::vector<std::string_view> pieces_of(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t slash = path.find('/', begin);
        if (slash == std::string_view::npos) {
            pieces.push_back(path.substr(begin));
            return pieces;
        }
        pieces.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
}

bool is_safe_path(std::string_view path) {
    return std::ranges::all_of(pieces_of(path), records::remote_text::is_safe_file_name);
}

// The extension of the path's last component, ASCII lower case; a name whose
// only dot leads it has none.
std::string extension_of(std::string_view path) {
    const std::string_view name = pieces_of(path).back();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// The reader's words for damaged data, a checksum error in the system's own.
std::string reader_text(zip_file_t* entry) {
    if (zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC) return std::string(bad_checksum_text);
    return zip_file_strerror(entry);
}

// Streams the entry through `sink` (bytes, count), never past `cap` bytes
// and never past what the entry declares: a longer entry is damaged.
template <typename Sink>
std::expected<std::uint64_t, std::string> copy_entry(zip_file_t* entry, std::uint64_t declared, std::uint64_t cap,
                                                     Sink&& sink) {
    std::array<char, 65'536> buffer{};
    std::uint64_t total = 0;
    while (total < cap) {
        const auto wanted = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), cap - total));
        const zip_int64_t got = zip_fread(entry, buffer.data(), wanted);
        if (got < 0) return Failure(reader_text(entry));
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        if (total > declared) return fail(longer_than_declared_text);
        if (auto written = sink(buffer.data(), static_cast<std::size_t>(got)); !written)
            return Failure(written.error());
    }
    return total;
}

std::expected<void, std::string> write_all(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail_errno();
        }
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return {};
}

// A list in archive order with each path once; the set keeps the look-up
// cheap for archives of many thousand entries.
struct PathList {
    std::vector<std::string>& order;
    std::unordered_set<std::string> members;

    void add(const std::string& path) {
        if (members.insert(path).second) order.push_back(path);
    }
    void remove(const std::string& path) {
        if (members.erase(path) != 0) std::erase(order, path);
    }
};

class Unpacker {
public:
    Unpacker(zip_t* archive, fs::path destination, std::uint64_t budget)
        : archive_(archive), destination_(std::move(destination)), budget_(budget) {}

    std::expected<void, std::string> entry(zip_uint64_t index) {
        EntryPtr entry(zip_fopen_index(archive_, index, 0));
        if (!entry) return Failure(zip_strerror(archive_));
        const char* raw = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
        if (raw == nullptr) return Failure(zip_strerror(archive_));
        const std::string stored = zip::entry_name_text(raw);
        std::string path = stored;
        while (path.ends_with('/')) path.pop_back();
        if (!is_safe_path(path)) return fail(unsafe_path_text);
        const fs::path target = destination_ / platform::path_from_utf8(path);

        const std::vector<std::string_view> pieces = pieces_of(path);
        if (pieces.back() == "Cargo.toml" && pieces.size() < 3) unpacked_.is_source = true;

        std::uint64_t declared = 0;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) declared = stat.size;

        if (zip::is_link_entry(archive_, index)) return link(entry.get(), declared, target);
        if (stored.ends_with('/')) return folder(path, target);
        return file(entry.get(), declared, path, target, zip::has_owner_execute_bit(archive_, index));
    }

    [[nodiscard]] const Unpacked& unpacked() const noexcept { return unpacked_; }

private:
    // The link itself is never made: only the folder it would sit in, once
    // its target is known to stay inside.
    std::expected<void, std::string> link(zip_file_t* entry, std::uint64_t declared, const fs::path& target) {
        std::string bytes;
        auto read = copy_entry(entry, declared, declared == UINT64_MAX ? declared : declared + 1,
                               [&](const char* data, std::size_t count) {
                                   bytes.append(data, count);
                                   return std::expected<void, std::string>();
                               });
        if (!read) return Failure(read.error());
        if (!platform::is_valid_utf8(bytes)) return fail(link_not_utf8_text);
        const std::string_view link_target = platform::trim_white_space(bytes);
        if (link_target.empty() || link_target.starts_with('/') || !is_safe_path(link_target))
            return fail(unsafe_link_text);
        return make_folders(target.parent_path());
    }

    std::expected<void, std::string> folder(const std::string& path, const fs::path& target) {
        if (path.size() >= 4 && path.ends_with(".app")) bundles_.add(path);
        return make_folders(target);
    }

    // A file its archive stored as executable by its owner stays runnable.
    std::expected<void, std::string> file(zip_file_t* entry, std::uint64_t declared, const std::string& path,
                                          const fs::path& target, bool is_executable) {
        if (declared > budget_) return fail(too_large_text);
        if (auto made = make_folders(target.parent_path()); !made) return made;
        // Never through a link: nothing here makes one, and nothing may.
        const platform::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out) return fail_errno();
        // A later entry of the same name has replaced the earlier file.
        programs_.remove(path);
        scripts_.remove(path);
        const std::uint64_t cap = budget_ == UINT64_MAX ? budget_ : budget_ + 1;
        auto written = copy_entry(entry, declared, cap, [&](const char* data, std::size_t count) {
            return write_all(out.get(), data, count);
        });
        if (!written) return Failure(written.error());
        if (*written > budget_) return fail(too_large_text);
        budget_ -= *written;
        if (is_executable && ::fchmod(out.get(), program_mode) != 0) return fail_errno();
        classify(path, target);
        return {};
    }

    void classify(const std::string& path, const fs::path& target) {
        const std::string extension = extension_of(path);
        if (extension == "exe") {
            programs_.add(path);
            return;
        }
        static constexpr std::array<std::string_view, 5> libraries{"dll", "sys", "ocx", "so", "dylib"};
        if (std::ranges::find(libraries, extension) != libraries.end()) return;
        const platform::ProgramKind kind = platform::program_file_kind(target);
        using enum platform::ProgramKind;
        // A native library is an ELF file too; its versioned name
        // ("libfmod.so.13") says what it is where the extension cannot.
        if (kind == Elf && pieces_of(path).back().find(".so.") != std::string_view::npos) return;
        if (kind == Windows || kind == MachO || kind == Script || kind == Elf) {
            programs_.add(path);
            return;
        }
        if (pieces_of(path).size() <= 2 && (extension == "bat" || extension == "cmd")) scripts_.add(path);
    }

    static std::expected<void, std::string> make_folders(const fs::path& folder) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Failure(error.message());
        return {};
    }

    zip_t* archive_;
    fs::path destination_;
    std::uint64_t budget_;
    Unpacked unpacked_;
    PathList programs_{unpacked_.programs, {}};
    PathList bundles_{unpacked_.bundles, {}};
    PathList scripts_{unpacked_.scripts, {}};
};

// Archives made on Windows store no execute bit at all, yet the program the
// launcher starts must run; a bundle folder is left as it was made.
std::expected<void, std::string> make_runnable(const fs::path& program) {
    struct stat status {};
    if (::lstat(program.c_str(), &status) != 0) return fail_errno();
    if (!S_ISREG(status.st_mode)) return {};
    if (::chmod(program.c_str(), program_mode) != 0) return fail_errno();
    return {};
}

}  // namespace

std::expected<std::optional<fs::path>, std::string> import_build_zip(
    const fs::path& zip, const fs::path& destination, std::span<const std::string> hints, const BuildZipLimits& limits) {
    const int fd = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail_errno();
    // The archive owns the descriptor once it opens, and keeps the file open
    // for the whole unpacking; a failed open leaves it to us.
    int code = ZIP_ER_OK;
    ArchivePtr archive(zip_fdopen(fd, 0, &code));
    if (!archive) {
        ::close(fd);
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Failure(std::move(text));
    }

    // One new level, never an existing folder: mkdir fails where it exists.
    if (::mkdir(destination.c_str(), 0777) != 0) return fail_errno();
    RemoveUnlessKept cleanup(destination);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return Failure(zip_strerror(archive.get()));
    if (static_cast<std::uint64_t>(count) > build_zip_entry_limit) return fail(too_many_entries_text);

    Unpacker unpacker(archive.get(), destination, limits.byte_budget);
    for (zip_int64_t index = 0; index < count; ++index)
        if (auto done = unpacker.entry(static_cast<zip_uint64_t>(index)); !done) return Failure(done.error());

    auto chosen = detail::choose_unpacked_program(unpacker.unpacked(), hints, destination);
    if (!chosen) return Failure(chosen.error());
    if (!*chosen) {
        cleanup.keep();
        return std::optional<fs::path>();
    }
    const fs::path program = destination / platform::path_from_utf8(**chosen);
    if (auto runnable = make_runnable(program); !runnable) return Failure(runnable.error());
    cleanup.keep();
    return std::optional<fs::path>(program);
}

}  // namespace kelvoranth::saves
