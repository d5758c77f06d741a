/*
 * Decides whether a DLL carries the expected signature and writes the record that later checks
 * rely on. check_nvidia_signature runs the platform's script and hands its output to
 * read_signature_output, which turns it into success or one sentence. record_verified_files
 * applies a check passed in by the caller, so it works with any SignatureCheck, and stores sizes
 * and digests once the whole list has passed.
 */
#include "play/streamline/signature_check.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/sha256.h"
#include "platform/signature_script.h"
#include "platform/utf8_text.h"
#include "play/streamline/streamline_files.h"
#include "records/replace_file.h"

namespace kelvoranth::play {
namespace {

constexpr std::string_view nvidia_signer = "NVIDIA Corporation";

std::string not_validly_signed(std::string_view file_name, std::string_view status) {
    return fmt::format("{} is not validly signed ({})", file_name, status);
}

}  // namespace

std::expected<void, std::string> read_signature_output(std::string_view file_name, std::string_view output) {
    const std::string text = platform::lossy_utf8(output);
    // `answer` and `signer` are views into `text`, which must therefore stay alive to the end.
    const std::string_view answer = platform::trim_white_space(text);
    constexpr std::string_view signer_mark = "signer:";
    constexpr std::string_view status_mark = "status:";
    if (answer.starts_with(signer_mark)) {
        const std::string_view signer = platform::trim_white_space(answer.substr(signer_mark.size()));
        if (signer == nvidia_signer) return {};
        return std::unexpected(fmt::format("{} is signed by \"{}\", not by NVIDIA Corporation", file_name, signer));
    }
    if (answer.starts_with(status_mark))
        return std::unexpected(not_validly_signed(file_name, answer.substr(status_mark.size())));
    // Empty output and unfamiliar text end here too, so only an explicit signer line can pass.
    // "status:NotSigned" took the branch above and gives "(NotSigned)".
    return std::unexpected(not_validly_signed(file_name, "unknown"));
}

std::expected<void, std::string> check_nvidia_signature(const std::filesystem::path& file) {
    const std::string name = platform::path_display_text(file.filename());
    auto output = platform::run_signature_script(file);
    if (!output) {
        // Both failures mean that no verdict was reached, which the sentences keep apart from a
        // bad signature.
        if (output.error().kind == platform::SignatureRunFailure::Kind::system_folder_unknown)
            return std::unexpected(fmt::format("{}: the system folder is not known", name));
        return std::unexpected(fmt::format("{}: could not run the signature check ({})", name, output.error().text));
    }
    return read_signature_output(name, *output);
}

std::expected<void, std::string> record_verified_files(
    const std::filesystem::path& folder, std::span<const std::string_view> files, const SignatureCheck& check) {
    // Lines are gathered in memory and written in one go at the end, so a failure at the last file
    // still leaves the earlier record alone. An empty list writes an empty record.
    std::string record;
    for (const std::string_view name : files) {
        const std::filesystem::path file = folder / name;
        if (auto checked = check(file); !checked) return checked;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error) return std::unexpected(fmt::format("{} could not be read: {}", name, error.message()));
        auto digest = platform::file_sha256_or_error(file);
        if (!digest) return std::unexpected(fmt::format("{} could not be read: {}", name, digest.error()));
        record += verified_record_line(name, size, *digest);
    }
    if (auto written = records::replace_file(folder, verified_record_name, ".verified", record); !written)
        return std::unexpected(fmt::format("could not record the checked files: {}", written.error()));
    return {};
}

}  // namespace kelvoranth::play
