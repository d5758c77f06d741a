#pragma once
// play/streamline/signature_check.h: whether a Streamline DLL is signed by
// NVIDIA (Authenticode, through Windows PowerShell), and the verification
// record written from that check. Slow: one PowerShell run per file, so only
// "Get NVIDIA's files" checks signatures; a play compares sizes and digests
// (streamline_files.h). This system cannot check a signature, so no file
// passes here. Any thread; blocks.

#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::play {

// Success, or the one sentence saying why the file does not count as NVIDIA's.
using SignatureCheck = std::function<std::expected<void, std::string>(const std::filesystem::path& file)>;

// The script's standard output read: "signer:" with "NVIDIA Corporation"
// (both trimmed, case-sensitive) passes; "{} is signed by \"{}\", not by
// NVIDIA Corporation"; "{} is not validly signed ({})" for "status:" and for
// anything else (status "unknown").
[[nodiscard]] std::expected<void, std::string> read_signature_output(std::string_view file_name, std::string_view output);

// The real check; also "{}: the system folder is not known" and "{}: could
// not run the signature check ({})".
[[nodiscard]] std::expected<void, std::string> check_nvidia_signature(const std::filesystem::path& file);

// Checks every file of the list in the folder, in order, and then writes
// `verified.txt` with their sizes and digests; the first failure ends it with
// its sentence ("{} could not be read: {}", "could not record the checked
// files: {}", or the check's) and leaves an earlier record as it was.
[[nodiscard]] std::expected<void, std::string> record_verified_files(
    const std::filesystem::path& folder, std::span<const std::string_view> files, const SignatureCheck& check);

}  // namespace kelvoranth::play
