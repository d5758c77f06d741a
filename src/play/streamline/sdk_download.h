#pragma once
// play/streamline/sdk_download.h: "Get NVIDIA's files": NVIDIA's pinned
// release of the Streamline SDK fetched from the code host, its size and
// SHA-256 compared while it streams to disk, the eight DLLs taken out,
// their signatures checked, moved into the Streamline folder and entered in
// `verified.txt`. One detached thread per download, at most one at a time;
// it reports only through the shared status (its own lock, briefly) and the
// change signal, never through the state lock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/records.h"
#include "net/hosts/service_hosts.h"
#include "play/streamline/signature_check.h"

namespace kelvoranth::play {

inline constexpr std::string_view streamline_release_path =
    "NVIDIA-RTX/Streamline/releases/download/v2.14.16/streamline-sdk-v2.14.16.zip";
inline constexpr std::uint64_t streamline_release_size = 276016170;
// The SHA-256 of NVIDIA's published file, 64 lower-case hexadecimal digits.
// It could not be learnt where this launcher was built, so it is left empty;
// an empty pin matches no download, and every download ends with the digest
// sentence until the value is filled in.
inline constexpr std::string_view streamline_release_sha256 = "";

// What one download fetches and trusts. Tests point it at a loopback host
// with their own archive and checks; the launcher uses `nvidia_sdk_download`.
struct SdkDownload {
    std::string url;
    std::uint64_t size = streamline_release_size;
    std::string sha256 = std::string(streamline_release_sha256);
    SignatureCheck check_signature = check_nvidia_signature;
    // Whether any file can pass the check on this system; when none can, the
    // download ends before its request with the check's sentence.
    bool checks_signatures = false;
    // Only tests set it: see net::http::Agent::trusted_authorities.
    std::filesystem::path trusted_authorities;
    // Tests: called with a copy of the status after each change.
    std::function<void(const state::StreamlineStatus&)> on_status;
};
[[nodiscard]] SdkDownload nvidia_sdk_download(const net::ServiceHosts& hosts = net::public_service_hosts());

// Sets the status "Connecting to GitHub…" and starts the thread, unless a
// download runs (then nothing changes). When no thread can start, the
// status ends at once with the internal-failure sentence.
void start_streamline_download(const state::SharedStreamline& status, const jobs::ChangeSignal& changed,
                               const std::filesystem::path& folder, SdkDownload download = nvidia_sdk_download());

// The thread's body: blocks until the status holds its result sentence and
// `running` is cleared.
void download_streamline_sdk(const std::filesystem::path& folder, const state::SharedStreamline& status,
                             const jobs::ChangeSignal& changed, const SdkDownload& download);

}  // namespace kelvoranth::play
