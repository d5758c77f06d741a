#pragma once
// diagnose/agility/file_set.h: the D3D12 Agility SDK files a build expects
// in the D3D12 folder beside its program (`AgilityFileSet`, checked by
// SHA-256), and the SDK releases the launcher knows (`ReleaseTable`).
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::diagnose::agility {

inline constexpr std::string_view core_dll = "D3D12Core.dll";
inline constexpr std::string_view layers_dll = "d3d12SDKLayers.dll";

struct AgilityFile {
    std::string name;  // compared byte for byte
    // Accepted SHA-256 values, 64 lower-case hexadecimal digits each; any
    // one will do. Empty (and known): the file only has to exist.
    std::vector<std::string> digests;
    // A release whose published digest this build does not carry: the file
    // cannot be checked at all, which never means "only has to exist".
    bool digest_unknown = false;
    friend bool operator==(const AgilityFile&, const AgilityFile&) = default;
};

// Checked, fetched and copied in this order.
using AgilityFileSet = std::vector<AgilityFile>;

// No entry's digest is unknown.
[[nodiscard]] bool is_checkable(const AgilityFileSet& set) noexcept;

struct AgilityRelease {
    std::string version;                       // of the package microsoft.direct3d.d3d12
    std::uint32_t sdk_version = 0;             // what a program built with it exports as D3D12SDKVersion
    std::optional<std::string> core_sha256;    // none: not known to this build
    std::optional<std::string> layers_sha256;  // none: not known to this build
    friend bool operator==(const AgilityRelease&, const AgilityRelease&) = default;
};

// The releases in search order, and which one serves when neither the
// sources nor the program decide.
struct ReleaseTable {
    std::vector<AgilityRelease> rows;
    std::string default_version;
};

// The table built into the launcher.
[[nodiscard]] const ReleaseTable& built_in_releases();

// D3D12Core.dll with the first digest, then d3d12SDKLayers.dll with the
// second; an unknown digest gives an entry that cannot be checked.
[[nodiscard]] AgilityFileSet agility_file_set(const std::optional<std::string>& core_sha256,
                                              const std::optional<std::string>& layers_sha256);

}  // namespace kelvoranth::diagnose::agility
