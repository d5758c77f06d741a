/*
 * Puts a program's D3D12 files beside it, taking the first source that checks out: the target
 * folder itself, the build's output, the cache, then a download into that cache.
 * place_agility_files first fixes the expected set of names and accepted digests, and each source
 * is measured against it. A usable source is handed on as a CopySource, and copy_into_place does
 * the writing into the program's folder for all of them. Failures travel back as error text in the
 * result, and what one run leaves for the next is on disk.
 */
#include "diagnose/agility/placement.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <variant>

#include "diagnose/agility/pe_exports.h"
#include "diagnose/agility/releases.h"
#include "diagnose/agility/source_pins.h"
#include "diagnose/agility/verify.h"
#include "install/agility_exports.h"
#include "platform/sha256.h"
#include "records/replace_file.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;

// Where files come from, and the digests each must have there.
struct CopySource {
    // Holds the files directly, as the cache's D3D12 folder does: copy_into_place appends only the
    // entry name.
    fs::path folder;
    // For a build's files this is the expected set with every accepted digest; for cached and
    // downloaded files it has the single digest each file has.
    AgilityFileSet set;
};

using Found = std::expected<CopySource, std::string>;

// An absent digest is never accepted, and an entry with an empty list accepts nothing. The
// comparison is of exact text, so letter case counts.
bool accepted(const std::optional<std::string>& digest, const AgilityFile& entry) {
    return digest && std::ranges::find(entry.digests, *digest) != entry.digests.end();
}

std::expected<std::string, std::string> read_bytes(const fs::path& file) {
    // Binary mode keeps Windows from translating line endings, which would change the bytes and so
    // their hash.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::unexpected(std::generic_category().message(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::unexpected(std::generic_category().message(errno));
    return bytes;
}

// The table's release for the program's exported version (the default one
// when it exports none the table has): the only source of a set whose
// digests are unknown, as pinned digests are always known.
std::string table_release_of(const fs::path& program, const ReleaseTable& releases) {
    const std::optional<std::string> bytes = records::read_whole_file(program);
    std::optional<std::uint32_t> version;
    // A program that cannot be read leaves the version empty, just as one without the export does,
    // and both end at the default release.
    if (bytes) version = exported_sdk_version(std::as_bytes(std::span(bytes->data(), bytes->size())));
    if (version)
        if (const std::optional<AgilityRelease> release = release_for_sdk_version(*version, releases))
            return release->version;
    return releases.default_version;
}

// Appended to a success message, so the text opens with its own space. A missing export is a
// notice, not a failure: the files are placed all the same.
std::string export_suffix(const fs::path& program) {
    if (install::program_exports_agility_version(program)) return "";
    return " The program does not export D3D12SDKVersion and D3D12SDKPath, so it will not use these files; its "
           "build must add them.";
}

// Empty text means success, including when the folder already existed.
std::string create_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec ? fmt::format("Could not create {}: {}", folder.string(), ec.message()) : std::string();
}

// The cache serves when its record names a core digest the project accepts
// and its files still check out.
std::optional<CopySource> cached_copy(const fs::path& cache, const AgilityFileSet& expected,
                                      const std::vector<std::string>& core_digests) {
    const std::optional<std::string> record = records::read_whole_file(cache / "package.txt");
    if (!record) return std::nullopt;
    // Only the first line is the core digest. Without a newline, find returns npos and substr
    // keeps the whole text; a CRLF ending leaves a carriage return that must go before the
    // comparison.
    std::string_view first(*record);
    first = first.substr(0, first.find('\n'));
    if (first.ends_with('\r')) first.remove_suffix(1);
    if (std::ranges::find(core_digests, first) == core_digests.end()) return std::nullopt;
    const fs::path folder = cache / "D3D12";
    if (!agility_folder_verified(folder, expected)) return std::nullopt;
    CopySource source{folder, {}};
    // Narrows each entry from all accepted digests to the one the cached file has. If the project
    // accepts A or B and the cache holds B, a program folder holding A is then given B, so its
    // files match the cache instead of mixing accepted versions.
    for (const AgilityFile& entry : expected)
        source.set.push_back({entry.name, {platform::file_sha256_hex(folder / entry.name).value_or("")}, false});
    return source;
}

// Each version once; a version whose core file is right but whose other
// files fail stops the search.
struct VersionSearch {
    const AgilityFetchContext& context;
    std::vector<std::string> tried;

    // A source, a failure that ends the search, or neither (go on).
    std::optional<Found> attempt(const std::string& version) {
        // Skipped versions return before being recorded, so the count in download's last message
        // covers only versions that were attempted.
        if (version.empty() || std::ranges::find(tried, version) != tried.end()) return std::nullopt;
        tried.push_back(version);
        FetchOutcome outcome = fetch_agility_sdk(context, version);
        if (auto* failed = std::get_if<FetchFailed>(&outcome))
            return Found(std::unexpected(std::move(failed->message)));
        if (auto* fetched = std::get_if<FetchedAgility>(&outcome))
            return Found(CopySource{std::move(fetched->folder), std::move(fetched->written)});
        return std::nullopt;
    }
};

Found download(const PlacementPlaces& places, const AgilityFileSet& expected,
               const std::vector<std::string>& core_digests, const FixLog& log) {
    const std::optional<std::string> known = known_agility_version(expected, *places.releases);
    const fs::path target = places.cache / "D3D12";
    if (std::string failure = create_folder(target); !failure.empty()) return std::unexpected(std::move(failure));
    const AgilityFetchContext context{log, core_digests, expected, target, places.cache, places.feed};

    // A set equal to a table release names its package, so just that version is fetched.
    // NotThisVersion is an error here, not a cue to search on.
    if (known) {
        FetchOutcome outcome = fetch_agility_sdk(context, *known);
        if (auto* failed = std::get_if<FetchFailed>(&outcome)) return std::unexpected(std::move(failed->message));
        if (auto* fetched = std::get_if<FetchedAgility>(&outcome))
            return CopySource{std::move(fetched->folder), std::move(fetched->written)};
        return std::unexpected(fmt::format("Microsoft's {} package did not hold the expected files.", *known));
    }

    // Versions the project itself names come first, which can spare reading the feed's list. One
    // search object serves both loops, so no version is attempted twice.
    VersionSearch search{context, {}};
    for (const std::string& version : project_agility_version(places.clone))
        if (auto found = search.attempt(version)) return std::move(*found);

    log("Reading Microsoft's package versions for the project's files.");
    auto listed = feed_versions(places.feed);
    if (!listed) return std::unexpected(std::move(listed.error()));
    // The feed lists the oldest version first, so walking it backwards tries the newest first.
    for (auto version = listed->rbegin(); version != listed->rend(); ++version)
        if (auto found = search.attempt(*version)) return std::move(*found);

    return std::unexpected(fmt::format(
        "No Microsoft D3D12 Agility SDK package among the {} tried has a D3D12Core.dll matching the project's hash "
        "({}). The project's build may name a version the launcher cannot read; ask its maker for the "
        "Microsoft.Direct3D.D3D12 version.",
        search.tried.size(), fmt::join(core_digests, " or ")));
}

// Each file is judged on its own, so a rerun after a partial copy rewrites only what differs. A
// failure returns at once and leaves the files already copied in place.
FixResult copy_into_place(const fs::path& program, const fs::path& program_folder, const CopySource& source,
                          const FixLog& log) {
    const fs::path target = program_folder / "D3D12";
    if (std::string failure = create_folder(target); !failure.empty()) return std::unexpected(std::move(failure));
    std::vector<std::string> copied;
    for (const AgilityFile& entry : source.set) {
        const fs::path destination = target / entry.name;
        if (accepted(platform::file_sha256_hex(destination), entry)) {
            log(fmt::format("{} is already correct.", destination.string()));
            continue;
        }
        const fs::path from = source.folder / entry.name;
        if (!accepted(platform::file_sha256_hex(from), entry))
            return std::unexpected(fmt::format("{} from {} is not the expected Microsoft file, so it was not used.",
                                               entry.name, source.folder.string()));
        auto bytes = read_bytes(from);
        if (!bytes) return std::unexpected(fmt::format("Could not read {}: {}", entry.name, bytes.error()));
        // An entry may accept several digests but write_verified_file takes one, so it gets the
        // hash of the bytes just read; the check after the loop holds the result to the set.
        if (auto written = write_verified_file(destination, *bytes, platform::sha256_hex(*bytes), log); !written)
            return std::unexpected(std::move(written.error()));
        copied.push_back(entry.name);
    }
    if (agility_files_match(program_folder, source.set) != std::optional<bool>(true))
        return std::unexpected(std::string("The copied D3D12 Agility SDK files did not pass the check."));
    log(fmt::format("{} holds both files and both hashes match.", target.string()));
    return fmt::format("Copied {} and checked them.{}", fmt::join(copied, ", "), export_suffix(program));
}

}  // namespace

FixResult place_agility_files(const fs::path& program, const PlacementPlaces& places, const FixLog& log) {
    if (program.empty() || !program.has_filename()) return std::unexpected(std::string("The game has no folder."));
    const fs::path program_folder = program.parent_path();
    const fs::path target = program_folder / "D3D12";
    const AgilityFileSet expected = required_agility_files(program, places.clone, *places.releases);
    // Without the release's published digests nothing here can be checked,
    // and an unchecked file is never placed.
    if (!is_checkable(expected))
        return std::unexpected(fmt::format(
            "The launcher cannot check the files of Microsoft's D3D12 Agility SDK {} yet, so it placed none.",
            table_release_of(program, *places.releases)));

    // Only a definite true counts as a match; false and an empty optional both go on to the other
    // sources. This check takes the program's folder, while agility_folder_verified takes the
    // D3D12 folder itself.
    if (agility_files_match(program_folder, expected) == std::optional<bool>(true)) {
        log(fmt::format("{} already holds both files at the expected version.", target.string()));
        return "The D3D12 Agility SDK files were already in place." + export_suffix(program);
    }

    const fs::path build = program_folder / "build";
    log(fmt::format("Looking for the build's D3D12 files under {}.", build.string()));
    // At most six levels below build: build/a/b/c/d/e/D3D12 is still found, one folder deeper is
    // not. Only the first match is considered; if it fails the check, the cache and then the
    // download follow.
    if (const std::optional<fs::path> found = find_agility_folder(build, 6)) {
        if (agility_folder_verified(*found, expected)) {
            log(fmt::format("The build left checked files in {}.", found->string()));
            return copy_into_place(program, program_folder, CopySource{*found, expected}, log);
        }
        log(fmt::format("The build's {} are the wrong version; Microsoft's are used instead.", found->string()));
    } else {
        log("The build did not leave any D3D12 files.");
    }

    const auto core = std::ranges::find(expected, core_dll, &AgilityFile::name);
    if (core == expected.end())
        return std::unexpected(std::string("The expected Agility files name no D3D12Core.dll."));
    // Refers into expected, which lives until this function returns, so it stays valid through the
    // cache lookup and the download.
    const std::vector<std::string>& core_digests = core->digests;

    if (std::optional<CopySource> cached = cached_copy(places.cache, expected, core_digests)) {
        log(fmt::format("Using the checked copy in {}.", cached->folder.string()));
        return copy_into_place(program, program_folder, *cached, log);
    }
    Found downloaded = download(places, expected, core_digests, log);
    if (!downloaded) return std::unexpected(std::move(downloaded.error()));
    return copy_into_place(program, program_folder, *downloaded, log);
}

// Depth-first: a folder is tested before its children and before the depth limit, so a D3D12
// folder reached at depth 0 still counts. The name must match in case. Siblings come in whatever
// order the file system gives.
std::optional<fs::path> find_agility_folder(const fs::path& folder, std::uint32_t depth) {
    std::error_code ec;
    if (folder.filename() == "D3D12" && fs::is_regular_file(folder / core_dll, ec)) return folder;
    if (depth == 0) return std::nullopt;
    // A folder that cannot be listed sets ec, which ends the loop and yields none for this branch,
    // while the calling level goes on with its other folders.
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        // symlink_status describes the link itself, so a symbolic link to a folder is not of type
        // directory and is passed over. The separate error code keeps one failed entry from ending
        // the loop.
        if (it->symlink_status(type_ec).type() != fs::file_type::directory || type_ec) continue;
        if (auto found = find_agility_folder(it->path(), depth - 1)) return found;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::diagnose::agility
