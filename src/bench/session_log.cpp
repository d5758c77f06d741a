/*
 * Saves the end of a project's play log as a separate file that can go with a shared benchmark.
 * save_session_log first asks session_log_ready whether the log still belongs to the chosen
 * session, then reads the tail and passes each line through clean_log_line. The text is finished
 * in memory before the target is opened, so no unprocessed line is written to it. Failures come
 * back as sentences, not exceptions from this code.
 */
#include "bench/session_log.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "launcher/jobs/log_files.h"
#include "privacy/anonymize.h"
#include "privacy/privacy.h"

namespace kelvoranth::bench {
namespace {

namespace fs = std::filesystem;

bool is_stem_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string could_not_save(const std::error_code& error) { return "Could not save the log: " + error.message(); }

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

std::expected<void, std::string> write_whole(const fs::path& file, std::string_view text) {
    File out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) return std::unexpected(could_not_save(std::error_code(errno, std::generic_category())));
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size())
        return std::unexpected(could_not_save(std::error_code(errno, std::generic_category())));
    // Buffered bytes may reach the disk only at this close, so a full disk can show up here first.
    // release() keeps the deleter from closing the file a second time.
    if (std::fclose(out.release()) != 0)
        return std::unexpected(could_not_save(std::error_code(errno, std::generic_category())));
    return {};
}

}  // namespace

bool session_log_ready(const fs::path& data_dir, std::string_view slug, const SessionChoice& choice) {
    if (!choice.has_sessions || choice.at != choice.latest_at) return false;
    const std::optional<jobs::PlayLogTail> tail = jobs::read_play_log_tail(data_dir, slug, 1);
    // A log written in the very second or tick the session began still counts; an older one is
    // from an earlier session.
    return tail && !tail->lines.empty() && tail->modified >= choice.at;
}

std::string shared_log_stem(std::string_view slug) {
    std::string stem;
    for (std::size_t at = 0; at < slug.size();) {
        // Takes in the continuation bytes of one UTF-8 character, so "café" becomes "caf_" with a
        // single "_".
        std::size_t end = at + 1;
        while (end < slug.size() && (static_cast<unsigned char>(slug[end]) & 0xC0) == 0x80) ++end;
        stem.push_back(end - at == 1 && is_stem_char(slug[at]) ? slug[at] : '_');
        at = end;
    }
    return stem;
}

std::string clean_log_line(std::string_view line, std::span<const std::string> private_values) {
    // Escapes go first: a colour code inside a private value would split it and keep it from
    // matching.
    std::string cleaned =
        privacy::anonymize_log(privacy::scrub_private_tokens(privacy::strip_ansi_escapes(line), private_values));
    cleaned.push_back('\n');
    return cleaned;
}

std::expected<fs::path, std::string> save_session_log(const fs::path& data_dir, std::string_view slug,
                                                      const SessionChoice& choice,
                                                      std::span<const std::string> private_values) {
    if (!session_log_ready(data_dir, slug, choice)) return std::unexpected(std::string(latest_only_sentence));
    // The log is read anew after the readiness test and may have gone in between, hence the second
    // check.
    const std::optional<jobs::PlayLogTail> tail = jobs::read_play_log_tail(data_dir, slug, shared_log_lines);
    if (!tail || tail->lines.empty()) return std::unexpected(std::string(no_log_sentence));
    std::string text;
    for (const std::string& line : tail->lines) text += clean_log_line(line, private_values);

    const fs::path folder = data_dir / "logs" / "share";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(could_not_save(error));
    const fs::path file = folder / (shared_log_stem(slug) + "-session.log");
    // Opening with "wb" replaces the copy saved earlier under the same stem.
    if (auto written = write_whole(file, text); !written) return std::unexpected(std::move(written.error()));
    return file;
}

}  // namespace kelvoranth::bench
