#pragma once
// selfupdate/records.h: the self-update's values: the release it found, the
// states of the `Updater`, the verified download and its shared progress, the
// version rule and the size-and-digest check. Pure values; any thread.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"
#include "records/release.h"

namespace kelvoranth::net {
struct ServiceHosts;
}

namespace kelvoranth::selfupdate {

inline constexpr std::string_view running_version = "2.2.1";
inline constexpr std::string_view repository = "corvulan/kelvoranth";
// Linux release assets: the program (no extension) and the window module,
// which always travel together so a new program never opens an old module.
inline constexpr std::string_view program_asset = "Kelvoranth";
inline constexpr std::string_view window_module_asset = "kelvoranth-window.so";
inline constexpr std::string_view manifest_asset = "latest.json";

// "https://" + the code host's web host + "/corvulan/kelvoranth/releases".
[[nodiscard]] std::string releases_page(const net::ServiceHosts& hosts);

struct Release {
    std::string tag_name;
    std::vector<release::Asset> assets;
    friend bool operator==(const Release&, const Release&) = default;
};

struct Manifest {
    std::string tag_name;
    std::vector<release::ManifestAsset> assets;
    friend bool operator==(const Manifest&, const Manifest&) = default;
};

// The reader's own description when the bytes are no such record.
[[nodiscard]] std::expected<Release, std::string> read_release(std::string_view bytes);
[[nodiscard]] std::expected<Manifest, std::string> read_manifest(std::string_view bytes);

[[nodiscard]] Release release_from_manifest(const Manifest& manifest);

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    friend auto operator<=>(const Version&, const Version&) = default;
};
// Three dot-separated ASCII numbers, one leading lower-case "v" allowed.
[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

// One verified file of a download.
struct UpdateFile {
    std::filesystem::path path;
    // The hex digits as the release published them (not re-cased).
    std::string sha256;
    std::uint64_t size = 0;
    friend bool operator==(const UpdateFile&, const UpdateFile&) = default;
};

// What a finished download left in `updates/<tag>/`: the program and the
// window module, both checked.
struct DownloadedUpdate {
    UpdateFile program;
    UpdateFile window_module;
    friend bool operator==(const DownloadedUpdate&, const DownloadedUpdate&) = default;
};

// Written by the download thread alone, read by the snapshot.
struct UpdateProgress {
    std::atomic<std::uint64_t> got{0};
    std::atomic<std::uint64_t> total{0};
};

struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
};
struct Checking {
    friend bool operator==(const Checking&, const Checking&) = default;
};
struct Current {
    friend bool operator==(const Current&, const Current&) = default;
};
struct Available {
    Release release;
    friend bool operator==(const Available&, const Available&) = default;
};
struct Downloading {
    friend bool operator==(const Downloading&, const Downloading&) = default;
};
struct Downloaded {
    DownloadedUpdate update;
    friend bool operator==(const Downloaded&, const Downloaded&) = default;
};
struct Failed {
    std::string sentence;  // English
    friend bool operator==(const Failed&, const Failed&) = default;
};
struct Limited {
    std::uint64_t until = 0;  // Unix seconds
    friend bool operator==(const Limited&, const Limited&) = default;
};
using UpdaterState = std::variant<Idle, Checking, Current, Available, Downloading, Downloaded, Failed, Limited>;

// What a check or download thread hands back: a state, or an English failure sentence.
using WorkerResult = std::expected<UpdaterState, std::string>;

// The bytes have `size` bytes and their SHA-256 equals `sha256_hex`, letter case aside.
[[nodiscard]] bool matches_size_and_sha256(std::string_view bytes, std::uint64_t size, std::string_view sha256_hex);
// 64 lower-case hex digits.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

constexpr auto describe_json(json::Type<Release>) {
    return json::record<Release>("Release", json::required("tag_name", &Release::tag_name),
                                 json::required("assets", &Release::assets));
}
constexpr auto describe_json(json::Type<Manifest>) {
    return json::record<Manifest>("Manifest", json::required("tag_name", &Manifest::tag_name),
                                  json::required("assets", &Manifest::assets));
}

}  // namespace kelvoranth::selfupdate
