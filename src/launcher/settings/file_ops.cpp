#include "launcher/settings/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/handles.h"
#include "records/replace_file.h"

namespace kelvoranth::settings::files {
namespace {

void sync_folder(const std::filesystem::path& folder) {
    const platform::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is durable only once the folder is on disk; a failure here
    // leaves the new file in place and is not worth failing the save for.
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

bool name_taken(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> read_whole(const std::filesystem::path& file) { return records::read_whole_file(file); }

bool replace_atomically(const std::filesystem::path& folder, std::string_view name, std::string_view text) {
    return records::replace_file(folder, name, std::string(name) + ".tmp", text).has_value();
}

bool keep_aside(const std::filesystem::path& folder, std::string_view name,
                const std::optional<std::string>& content, std::string_view stamp) {
    const std::string prefix = std::string(name) + ".unreadable-";
    if (content) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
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
    return content && replace_atomically(folder, kept, *content);
}

}  // namespace kelvoranth::settings::files
