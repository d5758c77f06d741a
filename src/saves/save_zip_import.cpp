// Reading a save ZIP back as a checkpoint: every entry checked and streamed
// into a work folder, which gets the checkpoint's name last.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8_text.h"
#include "saves/save_entries_impl.h"
#include "saves/save_zip.h"
#include "saves/save_zip_impl.h"
#include "zip/entry_checks.h"
#include "zip/entry_name.h"
#include "zip/libzip_handles.h"

namespace kelvoranth::saves {
namespace {

// These texts go into the SaveError an import returns. A failure of libzip or the system carries
// that library's or system's own words instead.
constexpr std::string_view needs_name_text = "The ZIP needs a valid filename.";
constexpr std::string_view rename_zip_text =
    "Rename the ZIP using up to 60 letters, numbers, spaces, hyphens, or underscores.";
constexpr std::string_view too_large_text = "This save ZIP is too large.";
constexpr std::string_view too_many_text = "This save ZIP contains too many entries.";
constexpr std::string_view name_taken_text =
    "A checkpoint with this name already exists. Rename the ZIP to import a separate copy.";
constexpr std::string_view unsafe_text = "The ZIP contains an unsafe save entry.";
constexpr std::string_view two_folders_text = "The ZIP contains more than one save folder.";
constexpr std::string_view over_limit_text = "The extracted saves exceed the size limit.";
constexpr std::string_view size_mismatch_text = "A ZIP entry did not match its declared size.";
constexpr std::string_view no_manifest_text = "No Quastel save manifests were found in the ZIP.";
// Matches the export, which lets subfolders nest 11 deep: a file at the bottom has 11 folders and
// its own name below the save folder, 12 components.
constexpr std::size_t deepest_path = 12;  // components below the save folder

SaveError name_taken() { return SaveError{SaveErrorKind::already_exists, std::string(name_taken_text), {}}; }

// Keeps empty components, so "a//b" gives "a", "" and "b", and the name check later refuses the
// empty one. The result has at least one part even for an empty name, which key_length needs for
// its front().
std::vector<std::string> split_at_slashes(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = name.find('/', begin);
        // With no slash left, npos serves as the count and substr takes the rest of the name.
        parts.emplace_back(name.substr(begin, slash == std::string_view::npos ? slash : slash - begin));
        if (slash == std::string_view::npos) return parts;
        begin = slash + 1;
    }
}

// Compares ASCII letters without regard to case, so "7952987a" matches too. The "saves" component
// beside it must match exactly.
bool is_game_folder_name(std::string_view part) {
    constexpr std::string_view game = "7952987A";
    return part.size() == game.size() && std::ranges::equal(part, game, [](char a, char b) {
               const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
               return upper(a) == upper(b);
           });
}

// How many leading components form the save folder key; none when the
// entry lies outside every save folder.
std::optional<std::size_t> key_length(const std::vector<std::string>& parts) {
    // The first match from the left wins, and folders before it become part of the key:
    // "backup/7952987A/saves/slot/manifest" gives 3. A bare "saves" counts only as the very first
    // component.
    for (std::size_t at = 0; at + 1 < parts.size(); ++at)
        if (is_game_folder_name(parts[at]) && parts[at + 1] == "saves") return at + 2;
    if (parts.front() == "saves") return 1;
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string text;
    for (std::size_t at = 0; at < count; ++at) {
        if (at > 0) text += '/';
        text += parts[at];
    }
    return text;
}

// The ZIP's stem, the import name's source: the file name up to its last
// dot, unless that dot leads the name.
SaveResult<std::string> import_name_of(const fs::path& zip) {
    const std::string file_name = zip.filename().native();
    if (file_name.empty()) return std::unexpected(detail::invalid_data(needs_name_text));
    std::string stem = file_name;
    // The last dot of ".." is at position 1, so the cut below would turn the name into "."; it
    // stays whole instead. "slot.old.zip" becomes "slot.old", while ".zip" keeps its leading dot.
    if (file_name != "..") {
        const std::size_t dot = file_name.rfind('.');
        if (dot != std::string::npos && dot > 0) stem = file_name.substr(0, dot);
    }
    if (!platform::is_valid_utf8(stem)) return std::unexpected(detail::invalid_data(needs_name_text));
    const std::string_view trimmed = platform::trim_white_space(stem);
    if (!detail::is_checkpoint_name(trimmed)) return std::unexpected(detail::invalid_data(rename_zip_text));
    return std::string(trimmed);
}

// A write may take fewer bytes than asked, so the loop moves on by what was taken. An interrupted
// call is simply repeated.
SaveResult<void> write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return std::unexpected(detail::last_system_error());
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return {};
}

// Carries what must hold across entries: one save folder key, a running byte total and a manifest
// count. Use one extractor per archive and stop at the first error; files already written stay in
// the work folder for the caller to remove. The archive is borrowed and must outlive the
// extractor.
class SaveExtractor {
public:
    SaveExtractor(zip_t* archive, fs::path work) : archive_(archive), work_(std::move(work)) {}

    // Skips folder entries and entries outside a save folder. Anything else must pass every name,
    // key and size check before its file is created, so a refused entry leaves nothing of its own
    // on disk.
    SaveResult<void> entry(zip_uint64_t index) {
        zip_stat_t facts;
        zip_stat_init(&facts);
        if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &facts) != 0 || !(facts.valid & ZIP_STAT_NAME))
            return std::unexpected(detail::save_error_of(zip::failure_of(*zip_get_error(archive_))));
        const std::string_view stored = facts.name;
        // Folders are made from the paths of the files in them, so an empty folder in the ZIP is
        // not recreated.
        if (stored.ends_with('/') || stored.ends_with('\\')) return {};  // a folder entry
        const std::string name = zip::entry_name_text(stored);
        const std::vector<std::string> parts = split_at_slashes(name);
        const auto key_size = key_length(parts);
        // This comes before the unsafe check, so a stray file beside the save folder is ignored
        // rather than failing the import; it is not written anywhere.
        if (!key_size) return {};

        // "7952987A/saves/slot/manifest" has 4 parts and a key of 2, so 2 lie below. A file entry
        // named just "saves" has 0 below and is refused, since it would target the work folder
        // itself.
        const std::size_t below = parts.size() - *key_size;
        const bool unsafe = !zip::is_enclosed_name(name) || zip::is_link_entry(archive_, index) || below == 0 ||
                            below > deepest_path ||
                            !std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(*key_size), parts.end(),
                                         [](const std::string& part) { return is_save_entry_name(part); });
        if (unsafe) return std::unexpected(detail::invalid_data(unsafe_text));

        const std::string key = joined(parts, *key_size);
        // The first save entry fixes the key and later ones must equal it exactly:
        // "7952987A/saves" and "7952987a/saves" count as two folders. Without this, files of two
        // saves would mix in one work folder, because the key is dropped from the target path.
        if (!key_) key_ = key;
        if (*key_ != key) return std::unexpected(detail::invalid_data(two_folders_text));

        // An entry without a stated size counts as 0 bytes, so it passes the size comparison after
        // extraction only if it is really empty.
        const std::uint64_t declared = (facts.valid & ZIP_STAT_SIZE) ? facts.size : 0;
        // Comparing with what is left avoids overflow in a sum. The subtraction cannot wrap,
        // because extracted_ grows only by sizes that passed this check.
        if (declared > save_zip_byte_limit - extracted_) return std::unexpected(detail::invalid_data(over_limit_text));
        fs::path target = work_;
        for (std::size_t at = *key_size; at < parts.size(); ++at) target /= parts[at];
        // Counts at any depth below the save folder; only the last component is looked at, not the
        // contents.
        if (parts.back() == "manifest") ++manifests_;
        if (auto written = write_entry(index, target, declared); !written) return written;
        detail::stop_here_for_test("save-file-copied");
        // write_entry has confirmed that exactly this many bytes came out, so the total is of real
        // bytes, not just claimed ones.
        extracted_ += declared;
        return {};
    }

    [[nodiscard]] std::size_t manifests() const noexcept { return manifests_; }

private:
    SaveResult<void> write_entry(zip_uint64_t index, const fs::path& target, std::uint64_t declared) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return std::unexpected(SaveError::from_system(ec));
        // New only: a second entry of the same name fails here instead of
        // replacing the first, and nothing is written through a link.
        const platform::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out) return std::unexpected(detail::last_system_error());
        const zip::EntryPtr entry(zip_fopen_index(archive_, index, 0));
        if (!entry) return std::unexpected(detail::save_error_of(zip::failure_of(*zip_get_error(archive_))));
        // One byte past the declared size is enough to catch a lying one.
        const std::uint64_t cap = declared + 1;
        std::uint64_t copied = 0;
        std::array<char, 65536> buffer{};
        while (copied < cap) {
            const auto wanted = static_cast<zip_uint64_t>(std::min<std::uint64_t>(buffer.size(), cap - copied));
            const zip_int64_t got = zip_fread(entry.get(), buffer.data(), wanted);
            if (got < 0)
                return std::unexpected(detail::save_error_of(zip::failure_of(*zip_file_get_error(entry.get()))));
            if (got == 0) break;
            if (auto written = write_all(out.get(), buffer.data(), static_cast<std::size_t>(got)); !written)
                return written;
            copied += static_cast<std::uint64_t>(got);
        }
        if (copied != declared) return std::unexpected(detail::invalid_data(size_mismatch_text));
        return {};
    }

    zip_t* archive_;
    fs::path work_;
    std::optional<std::string> key_;
    std::uint64_t extracted_ = 0;
    std::size_t manifests_ = 0;
};

// Fills the work folder completely before the rename, so the checkpoint appears under its name
// whole or not at all. On any error the work folder is left for the caller to remove.
SaveResult<void> extract_save_zip(zip_t* archive, const fs::path& work, const fs::path& checkpoint,
                                  const std::function<void()>& before_final_rename) {
    SaveExtractor extractor(archive, work);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        if (auto done = extractor.entry(static_cast<zip_uint64_t>(index)); !done) return done;
    if (extractor.manifests() == 0) return std::unexpected(detail::invalid_data(no_manifest_text));
    // import_save_zip passes an empty function, and calling that would throw.
    if (before_final_rename) before_final_rename();
    detail::stop_here_for_test("import-filled");
    // The caller looked for the name before extracting, but another job may have taken it since.
    // This rename has the final say and reports the clash with the same text.
    if (auto renamed = detail::rename_no_replace(work, checkpoint); !renamed) {
        if (renamed.error().kind == SaveErrorKind::already_exists) return std::unexpected(name_taken());
        return renamed;
    }
    return {};
}

// The ZIP file, read through one descriptor from the size check on. Only a
// regular file is opened: a FIFO would never answer.
SaveResult<zip::ArchivePtr> open_save_zip(const fs::path& zip) {
    // O_NONBLOCK lets the open return at once on a FIFO without a writer, so that fstat can refuse
    // it. The type and size checks use the descriptor, not the path, so they concern the very file
    // that is read.
    platform::UniqueFd fd(::open(zip.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return std::unexpected(detail::last_system_error());
    struct stat facts {};
    if (::fstat(fd.get(), &facts) != 0) return std::unexpected(detail::last_system_error());
    if (!S_ISREG(facts.st_mode)) return std::unexpected(detail::save_error_of(zip::failure_of_code(ZIP_ER_NOZIP)));
    if (static_cast<std::uint64_t>(facts.st_size) > save_zip_byte_limit)
        return std::unexpected(detail::invalid_data(too_large_text));
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // The archive owns and closes a descriptor of its own once it opens.
    const int own = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
    if (own < 0) return std::unexpected(detail::last_system_error());
    int code = ZIP_ER_OK;
    zip::ArchivePtr archive(zip_fdopen(own, 0, &code));
    // zip_fdopen takes over the descriptor only on success, so on failure the duplicate is closed
    // here. The first descriptor closes on return either way.
    if (!archive) {
        ::close(own);
        return std::unexpected(detail::save_error_of(zip::failure_of_code(code)));
    }
    return archive;
}

}  // namespace

namespace detail {

SaveError save_error_of(const zip::ZipFailure& failure) {
    using Kind = zip::ZipFailure::Kind;
    switch (failure.kind) {
        case Kind::io: {
            // The system error number picks the kind, then the library's text replaces the
            // system's message.
            SaveError error = SaveError::from_system(std::error_code(failure.system_error, std::generic_category()));
            error.message = failure.text;
            return error;
        }
        case Kind::damaged: return SaveError{SaveErrorKind::invalid_data, failure.text, {}};
        case Kind::unsupported: return SaveError{SaveErrorKind::unsupported, failure.text, {}};
        case Kind::not_found: return SaveError{SaveErrorKind::not_found, failure.text, {}};
        case Kind::invalid: break;
    }
    return SaveError{SaveErrorKind::invalid_input, failure.text, {}};
}

// Checks the name, the archive and its entry count before creating anything on disk. From the
// moment the work folder exists, a failed extraction removes it again.
SaveResult<ImportedSave> import_save_zip_with(const fs::path& checkpoints, const fs::path& zip,
                                              const std::function<void()>& before_final_rename) {
    auto name = import_name_of(zip);
    if (!name) return std::unexpected(name.error());
    auto archive = open_save_zip(zip);
    if (!archive) return std::unexpected(archive.error());
    const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
    // Counts entries of every sort, including folders and files outside the save folder that
    // extraction would skip.
    if (count < 0 || static_cast<std::uint64_t>(count) > save_zip_file_limit)
        return std::unexpected(invalid_data(too_many_text));

    std::error_code ec;
    fs::create_directories(checkpoints, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    const fs::path checkpoint = checkpoints / (std::string(checkpoint_prefix) + *name);
    // Does not follow links, so even a dangling link under this name counts as taken. This early
    // look spares a useless extraction; the rename decides for good.
    const fs::file_status existing = fs::symlink_status(checkpoint, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return std::unexpected(SaveError::from_system(ec));
    if (fs::exists(existing)) return std::unexpected(name_taken());

    clear_dead_checkpoint_work(checkpoints);
    auto stamp = work_stamp();
    if (!stamp) return std::unexpected(stamp.error());
    // Lies beside the final checkpoint so that one rename can move it there. The stamp lets a
    // later import's clear_dead_checkpoint_work tell whether the maker still runs.
    const fs::path work = checkpoints / (std::string(import_prefix) + *stamp);
    if (auto made = create_new_folder(work); !made) return std::unexpected(made.error());
    stop_here_for_test("import-made");
    if (auto extracted = extract_save_zip(archive->get(), work, checkpoint, before_final_rename); !extracted) {
        // A failure to clean up is ignored, so the caller gets the extraction's own error.
        fs::remove_all(work, ec);
        return std::unexpected(extracted.error());
    }
    return ImportedSave{std::move(*name), checkpoint};
}

}  // namespace detail

SaveResult<ImportedSave> import_save_zip(const fs::path& checkpoints, const fs::path& zip) {
    return detail::import_save_zip_with(checkpoints, zip, {});
}

}  // namespace kelvoranth::saves
