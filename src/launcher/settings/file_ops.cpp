#include "launcher/settings/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "platform/handles.h"
#include "records/replace_file.h"

namespace kelvoranth::settings::files {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path before it gives up.
constexpr int max_link_hops = 40;

void sync_folder(const fs::path& folder) {
    const platform::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is durable only once the folder is on disk; a failure here
    // leaves the new file in place and is not worth failing the save for.
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

bool name_taken(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::string temp_stem(std::string_view name) { return std::string(name) + ".tmp"; }

// The six letters and digits mkostemp puts after the stem and its dash.
bool is_temporary_suffix(std::string_view suffix) {
    if (suffix.size() != 6) return false;
    for (const char c : suffix) {
        const bool letter_or_digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter_or_digit) return false;
    }
    return true;
}

std::chrono::system_clock::time_point modified_at(const struct stat& st) {
    const auto since_epoch = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}  // namespace

std::optional<std::string> read_whole(const fs::path& file) { return records::read_whole_file(file); }

std::optional<std::string> read_whole_no_follow(const fs::path& file) {
    return read_whole_capped(file, std::numeric_limits<std::uint64_t>::max(), LastLink::refuse).text;
}

CappedText read_whole_capped(const fs::path& file, std::uint64_t cap, LastLink last_link) {
    // Without blocking: opening a FIFO for reading would wait for a writer
    // for ever; the kind test below then refuses it.
    const int no_follow = last_link == LastLink::refuse ? O_NOFOLLOW : 0;
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | no_follow));
    if (!fd) return {};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > cap) return {.text = std::nullopt, .too_large_size = size};
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) return {.text = std::move(bytes)};
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same cap.
        if (bytes.size() > cap) return {.text = std::nullopt, .too_large_size = bytes.size()};
    }
}

std::string too_large_text(std::string_view name, std::uint64_t size, std::uint64_t cap) {
    constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;
    const auto whole_megabytes = [](std::uint64_t bytes) { return bytes / megabyte + (bytes % megabyte != 0 ? 1 : 0); };
    return fmt::format("{} is {} MB, larger than a settings file can be ({} MB)", name, whole_megabytes(size),
                       whole_megabytes(cap));
}

std::optional<FileSpot> resolve_links(const fs::path& folder, std::string_view name) {
    fs::path current = folder / name;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const fs::path file_name = current.filename();
            if (file_name.empty() || file_name == "." || file_name == "..") return std::nullopt;
            return FileSpot{current.parent_path(), file_name.native()};
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error || target.empty()) return std::nullopt;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

FileKind kind_of(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT ? FileKind::missing : FileKind::other;
    return S_ISREG(st.st_mode) ? FileKind::regular : FileKind::other;
}

std::expected<void, std::string> replace_atomically(const fs::path& folder, std::string_view name,
                                                    std::string_view text) {
    return records::replace_file(folder, name, temp_stem(name), text);
}

void remove_stale_temporaries(const fs::path& folder, std::string_view name, std::chrono::system_clock::time_point now,
                              std::chrono::seconds older_than) {
    const std::string prefix = temp_stem(name) + "-";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().native();
        if (!file.starts_with(prefix) || !is_temporary_suffix(std::string_view(file).substr(prefix.size()))) continue;
        struct stat st {};
        // Only a plain file is ours to remove; a link of that name is left
        // alone rather than judged by its target.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - modified_at(st) > older_than) (void)::unlink(entry.path().c_str());
    }
}

bool keep_aside(const fs::path& folder, std::string_view name, const std::optional<std::string>& content,
                std::string_view stamp) {
    const std::string prefix = std::string(name) + ".unreadable-";
    if (content) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().native();
            if (file.starts_with(prefix) && read_whole(entry.path()) == content) return true;
        }
    }
    std::string kept = prefix + std::string(stamp);
    for (int n = 2; name_taken(folder / kept); ++n) kept = prefix + std::string(stamp) + "-" + std::to_string(n);
    // A hard link keeps the bytes without reading them (the file may not be
    // readable at all) and without a moment in which settings.json is missing.
    if (::link((folder / name).c_str(), (folder / kept).c_str()) == 0) {
        sync_folder(folder);
        return true;
    }
    return content && replace_atomically(folder, kept, *content).has_value();
}

}  // namespace kelvoranth::settings::files
