// One Agility SDK package version from the NuGet feed. Every expected file is
// taken out and checked before the first one is written, so a package with a
// wrong file leaves the folder as it was.
#include "diagnose/agility/package_fetch.h"

#include <fmt/core.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <system_error>

#include "diagnose/agility/verify.h"
#include "json/json.h"
#include "net/http/http.h"
#include "platform/sha256.h"
#include "platform/utf8_text.h"
#include "zip/libzip_handles.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;
namespace http = net::http;
using Failure = std::unexpected<std::string>;

constexpr std::string_view package_id = "microsoft.direct3d.d3d12";
constexpr std::string_view entry_folder = "build/native/bin/x64/";
constexpr auto whole_limit = std::chrono::seconds(180);
// curl's own limit is far higher; a feed that bounces more than this is broken.
constexpr unsigned redirect_limit = 5;

using zip::ArchivePtr;
using zip::EntryPtr;

std::string size_text(std::uint64_t bytes) {
    constexpr std::uint64_t mib = 1024 * 1024;
    if (bytes != 0 && bytes % mib == 0) return fmt::format("{} MiB", bytes / mib);
    return fmt::format("{} bytes", bytes);
}

std::string shown(const fs::path& path) { return platform::path_display_text(path); }

std::string errno_text(int code) { return std::generic_category().message(code); }

// Created or truncated; the reason is the system's when open or write fails.
std::expected<void, std::string> write_whole(const fs::path& path, std::string_view bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Failure(errno_text(errno != 0 ? errno : EIO));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Failure(errno_text(errno != 0 ? errno : EIO));
    return {};
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string all;
    for (const std::string& text : texts) {
        if (!all.empty()) all += separator;
        all += text;
    }
    return all;
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::ranges::find(texts, text) != texts.end();
}

// A name the sources pin becomes a path in the target folder: only a plain
// file name may, never one that climbs out or points elsewhere.
bool is_plain_file_name(std::string_view name) {
    constexpr std::string_view separators("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string_view::npos;
}

// An expected file taken out of the package and found acceptable.
struct TakenFile {
    std::string name;
    std::string bytes;
    std::string digest;
    std::optional<std::string> other_digest_line;  // logged when the file is written
};

// Every expected file, checked; the first problem ends the fetch. The core
// already matched, so a file of another digest is Microsoft's own release
// of it: taken, and named in the log.
std::expected<std::vector<TakenFile>, std::string> take_expected_files(
    std::string_view package, const AgilityFileSet& expected, std::string_view version) {
    std::vector<TakenFile> taken;
    for (const AgilityFile& entry : expected) {
        std::optional<std::string> bytes;
        if (is_plain_file_name(entry.name)) bytes = extract_zip_entry_checked(package, entry.name);
        if (!bytes) return Failure(fmt::format("Microsoft's {} has no {}.", version, entry.name));
        // Without a published digest the file could be anything: taking it
        // would make every later check of the folder pass on trust.
        if (entry.digest_unknown)
            return Failure(fmt::format("The launcher cannot check Microsoft's {} {} yet, so it was not used.", version,
                                       entry.name));
        std::string actual = platform::sha256_hex(*bytes);
        std::optional<std::string> other_digest_line;
        if (!entry.digests.empty() && !contains(entry.digests, actual))
            other_digest_line = fmt::format("Microsoft's {} {} is {}, not {}.", version, entry.name, actual,
                                            joined(entry.digests, " or "));
        taken.push_back(TakenFile{entry.name, std::move(*bytes), std::move(actual), std::move(other_digest_line)});
    }
    return taken;
}

}  // namespace

std::expected<std::string, std::string> http_get(const FeedAccess& feed, std::string_view address,
                                                 std::uint64_t body_cap) {
    http::Agent agent;
    agent.user_agent = std::string(http::product_user_agent);
    agent.whole_timeout = whole_limit;
    agent.max_redirects = redirect_limit;
    agent.trusted_authorities = feed.trusted_authorities;
    http::Request request;
    request.url = std::string(address);
    request.body_cap = body_cap;
    request.error_body_cap = 0;  // only the status of a refusal is used

    std::expected<http::Response, std::string> answer = http::fetch(agent, request);
    if (!answer) return Failure(fmt::format("Could not download {}: {}", address, answer.error()));
    if (answer->status >= 400) return Failure(fmt::format("Could not download {}: HTTP {}", address, answer->status));
    if (answer->body_error) return Failure(fmt::format("Could not read {}: {}", address, *answer->body_error));
    if (answer->body.size() > body_cap)
        return Failure(fmt::format("Could not read {}: the answer is larger than {}.", address, size_text(body_cap)));
    return std::move(answer->body);
}

std::expected<std::vector<std::string>, std::string> feed_versions(const FeedAccess& feed) {
    auto body = http_get(feed, fmt::format("{}{}/index.json", feed.root, package_id));
    if (!body) return Failure(std::move(body.error()));
    const json::ReadResult<json::Value> document = json::parse_bytes(*body);
    if (!document) return Failure("NuGet's version list is not JSON: " + document.error().text());
    std::vector<std::string> versions;
    const json::Value* listed = document->find("versions");
    const json::Array* entries = listed != nullptr ? listed->if_array() : nullptr;
    if (entries == nullptr) return versions;
    for (const json::Value& entry : *entries)
        if (const std::string* version = entry.if_string()) versions.push_back(*version);
    return versions;
}

std::optional<std::string> extract_zip_entry_checked(std::string_view package, std::string_view file_name) {
    zip_error_t error;
    zip_error_init(&error);
    // Borrowed, not copied: the package outlives the archive here.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    const ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);  // still ours when the open failed
        return std::nullopt;
    }

    const std::string name = fmt::format("{}{}", entry_folder, file_name);
    const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0 || (stat.valid & ZIP_STAT_CRC) == 0)
        return std::nullopt;
    // A DLL of the SDK is a few MiB; a larger claim is a damaged or hostile archive.
    if (stat.size > answer_cap) return std::nullopt;
    const EntryPtr entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!entry) return std::nullopt;

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(stat.size));
    std::array<char, 65'536> buffer{};
    // Read to the reader's end, not just to the declared size: libzip compares
    // the CRC-32 (and the size) only once the data is exhausted.
    while (true) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) return std::nullopt;  // damaged data, a CRC-32 that differs
        if (got == 0) break;
        if (bytes.size() + static_cast<std::uint64_t>(got) > stat.size) return std::nullopt;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (bytes.size() != stat.size) return std::nullopt;
    return bytes;
}

std::expected<void, std::string> write_verified_file(const fs::path& destination, std::string_view bytes,
                                                     std::string_view expected_sha256, const FixLog& log) {
    const std::string actual = platform::sha256_hex(bytes);
    if (actual != expected_sha256)
        return Failure(fmt::format("{} did not pass the hash check ({}, wanted {}).", shown(destination), actual,
                                   expected_sha256));
    fs::path temporary = destination;
    temporary.replace_extension("part");
    if (auto written = write_whole(temporary, bytes); !written)
        return Failure(fmt::format("Could not write {}: {}", shown(temporary), written.error()));
    std::error_code ec;
    fs::rename(temporary, destination, ec);
    if (ec) return Failure(fmt::format("Could not place {}: {}", shown(destination), ec.message()));
    if (log) log(fmt::format("checked {} ({})", shown(destination), expected_sha256));
    return {};
}

FetchOutcome fetch_agility_sdk(const AgilityFetchContext& context, std::string_view version) {
    const auto log = [&](std::string_view line) {
        if (context.log) context.log(line);
    };
    log(fmt::format("Trying Microsoft's {} package.", version));
    const std::string address =
        fmt::format("{}{}/{}/{}.{}.nupkg", context.feed.root, package_id, version, package_id, version);
    const std::expected<std::string, std::string> package = http_get(context.feed, address);
    if (!package) {
        log(package.error());
        return NotThisVersion{};
    }

    const std::optional<std::string> core = extract_zip_entry_checked(*package, core_dll);
    if (!core) return NotThisVersion{};
    const std::string core_digest = platform::sha256_hex(*core);
    if (!contains(context.core_digests, core_digest)) return NotThisVersion{};
    log(fmt::format("Microsoft's {} holds the project's D3D12Core.dll.", version));

    auto taken = take_expected_files(*package, context.expected, version);
    if (!taken) return FetchFailed{std::move(taken.error())};

    FetchedAgility fetched{context.target_folder, {}};
    for (const TakenFile& file : *taken) {
        if (file.other_digest_line) log(*file.other_digest_line);
        if (auto written = write_verified_file(context.target_folder / platform::path_from_utf8(file.name), file.bytes,
                                               file.digest, context.log);
            !written)
            return FetchFailed{std::move(written.error())};
        fetched.written.push_back(AgilityFile{file.name, {file.digest}});
    }

    const fs::path record = context.record_folder / "package.txt";
    if (auto recorded = write_whole(record, fmt::format("{}\n{}\n", core_digest, version)); !recorded)
        return FetchFailed{"Could not record the package: " + recorded.error()};

    if (!agility_folder_verified(context.target_folder, fetched.written))
        return FetchFailed{"The downloaded D3D12 Agility SDK files did not pass the check."};
    return fetched;
}

}  // namespace kelvoranth::diagnose::agility
