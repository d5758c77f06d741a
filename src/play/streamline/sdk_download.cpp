// The download thread: every step that fails ends with its one sentence,
// and the work folder of the attempt goes at the end.
#include "play/streamline/sdk_download.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "net/http/http.h"
#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/sha256.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "platform/utf8_text.h"
#include "play/streamline/sdk_archive.h"
#include "play/streamline/streamline_files.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
namespace http = net::http;

constexpr std::string_view archive_name = "streamline-sdk.zip";
constexpr std::uint64_t mebibyte = 1024 * 1024;
// Chunks can arrive far faster than anyone reads the status, so reports are spaced by more than
// this interval.
constexpr auto progress_interval = std::chrono::milliseconds(400);
// One hour: the 276,016,170 bytes of the pinned release need an average of about 77 kB per second
// to fit in it.
constexpr auto whole_request_limit = std::chrono::seconds(3600);
// The code host answers a release download with a redirect to its file store.
constexpr unsigned redirect_limit = 10;
// What is kept of an answer that is not the file (a redirect, a refusal).
constexpr std::uint64_t other_answer_cap = 64 * 1024;
constexpr std::string_view unexpected_end = "Getting NVIDIA's files stopped unexpectedly: nothing kept.";

std::string shown(const fs::path& path) { return platform::path_display_text(path); }

std::string ready_sentence(const fs::path& folder) {
    return fmt::format("NVIDIA's files are ready in {}, signed by NVIDIA Corporation.", shown(folder));
}

using platform::errno_text;
using FilePtr = platform::UniqueFile;

// One attempt, from the first folder check to the result sentence. run does the work and returns a
// sentence for success and failure alike; remove_work and then finish must follow it. The members
// are references, so the folder, status, signal and download must outlive the object.
class DownloadRun {
public:
    DownloadRun(const fs::path& folder, const state::SharedStreamline& status, const jobs::ChangeSignal& changed,
                const SdkDownload& download)
        : folder_(folder), status_(status), changed_(changed), download_(download) {}

    // Steps 1 to 16: the result sentence.
    std::string run();
    // Step 17: the work folder of a request goes, the result is shown.
    void remove_work() const;
    void finish(std::string result) const;

private:
    void set_text(std::string text) const;
    void report_progress(std::uint64_t total) const;
    [[nodiscard]] bool has_all_files() const;
    std::string fetch_archive(const fs::path& archive);
    std::string keep_files(const fs::path& work);

    const fs::path& folder_;
    const state::SharedStreamline& status_;
    const jobs::ChangeSignal& changed_;
    const SdkDownload& download_;
    // Set just before the request is made. While it is empty, remove_work has nothing to delete.
    std::optional<fs::path> requested_work_;
};

// The status is changed and copied under its lock, but the signal and the callback come after the
// lock is released, so a callback may read the shared status without deadlock. The copy is made
// only when somebody listens.
void DownloadRun::set_text(std::string text) const {
    std::optional<state::StreamlineStatus> copy;
    if (auto held = status_->lock()) {
        (*held)->text = std::move(text);
        if (download_.on_status) copy = **held;
    }
    changed_.raise();
    if (copy) download_.on_status(*copy);
}

// The byte count and the text are set under two separate locks, so a reader in between can see the
// new count with the old text. Division rounds down: 5,000,000 of 276,016,170 bytes shows as 4 of
// 263 MB.
void DownloadRun::report_progress(std::uint64_t total) const {
    if (auto held = status_->lock()) (*held)->done = total;
    changed_.raise();
    set_text(
        fmt::format("Downloading NVIDIA's Streamline SDK: {} of {} MB", total / mebibyte, download_.size / mebibyte));
}

// The result and the cleared `running` are set under one lock, so no reader finds a finished
// download with a progress text. Clearing `running` also lets start_streamline_download begin
// another one, which is why this comes last.
void DownloadRun::finish(std::string result) const {
    std::optional<state::StreamlineStatus> copy;
    if (auto held = status_->lock()) {
        (*held)->running = false;
        (*held)->text = std::move(result);
        if (download_.on_status) copy = **held;
    }
    changed_.raise();
    if (copy) download_.on_status(*copy);
}

// A failed removal does not change the result sentence. What is left behind is cleared by the next
// run of this process, which uses the same folder name.
void DownloadRun::remove_work() const {
    std::error_code ignored;
    if (requested_work_) fs::remove_all(*requested_work_, ignored);
}

// Tests presence only; record_verified_files judges the contents. symlink_status does not follow
// links, so a link in place of the folder or of a DLL counts as missing, as does anything that
// cannot be examined.
bool DownloadRun::has_all_files() const {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder_, error))) return false;
    for (const std::string_view name : full_streamline_files())
        if (!fs::is_regular_file(fs::symlink_status(folder_ / name, error))) return false;
    return true;
}

// Steps 5 to 9: the archive on disk, its size and digest NVIDIA's.
std::string DownloadRun::fetch_archive(const fs::path& archive) {
    // An empty string means success, anything else is the result sentence. The archive is hashed
    // and written chunk by chunk inside the request, and its length and digest are judged after
    // the file is closed.
    http::Agent agent;
    agent.user_agent = "Kelvoranth";
    agent.whole_timeout = whole_request_limit;
    agent.max_redirects = redirect_limit;
    agent.trusted_authorities = download_.trusted_authorities;
    http::Request request;
    request.url = download_.url;
    request.body_cap = other_answer_cap;
    request.error_body_cap = 0;

    // Both lambdas below capture these by reference, so they must stay alive until fetch has
    // returned.
    FilePtr file;
    std::optional<std::string> failure;
    std::uint64_t total = 0;
    platform::Sha256Stream digest;
    auto last_report = platform::clock().steady_now();
    // The file is opened on the first chunk, so an answer that delivers nothing to the sink
    // creates none. A reason for refusing goes into `failure`, since the sink itself can only
    // return false.
    const auto open_file = [&]() -> bool {
        errno = 0;
        file.reset(std::fopen(archive.c_str(), "wb"));
        if (!file) failure = fmt::format("Could not write the download: {}. Nothing was kept.", errno_text(errno));
        return file != nullptr;
    };
    request.body_sink = [&](const http::Response&, std::string_view chunk) {
        if (!file && !open_file()) return false;
        total += chunk.size();
        // Tested before hashing and writing, so the chunk that crosses the limit never reaches the
        // disk: with a size of 100, chunks of 60 and 50 make 110, and only the first 60 bytes are
        // written.
        if (total > download_.size) {
            failure = std::string("The download is larger than NVIDIA's release: nothing kept.");
            return false;
        }
        digest.update(chunk);
        errno = 0;
        if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) {
            failure = fmt::format("Could not write the download: {}. Nothing was kept.", errno_text(errno));
            return false;
        }
        if (const auto now = platform::clock().steady_now(); now - last_report > progress_interval) {
            report_progress(total);
            // The clock is read again so that time spent in the report and its callback does not
            // count towards the next interval.
            last_report = platform::clock().steady_now();
        }
        return true;
    };

    requested_work_ = archive.parent_path();
    const std::expected<http::Response, std::string> answer = http::fetch(agent, request);
    // The sink's own reason comes first: after a refused chunk, whatever fetch reports is only a
    // consequence of it.
    if (failure) return *failure;
    if (!answer) return fmt::format("Could not reach GitHub: {}. Nothing was kept.", answer.error());
    if (answer->status < 200 || answer->status >= 300)
        return fmt::format("GitHub answered {}: nothing was downloaded.", answer->status);
    if (answer->body_error)
        return fmt::format("The download stopped at {} bytes ({}). Nothing was kept.", total, *answer->body_error);
    // A successful answer with an empty body never called the sink. The empty file made here lets
    // it run on to the size check, which reports 0 bytes.
    if (!file && !open_file()) return *failure;
    errno = 0;
    // Closing writes out what stdio still buffers, so a late write error shows here. It also
    // completes the file before the extraction opens it by path. release() gives up ownership
    // first, which prevents a second close.
    if (std::fclose(file.release()) != 0)
        return fmt::format("Could not write the download: {}. Nothing was kept.", errno_text(errno));
    // The sink has already refused anything larger, so a difference here means too few bytes.
    if (total != download_.size) return fmt::format("The download ended early at {} bytes: nothing kept.", total);
    const std::string hex = digest.finish_hex();
    // An empty pin stands for a digest nobody knows: nothing may match it.
    if (download_.sha256.empty() || hex != download_.sha256)
        return std::string("The download's SHA-256 is not NVIDIA's release's: nothing kept.");
    return {};
}

// Steps 13 to 16: checked in the work folder, then moved in and recorded.
std::string DownloadRun::keep_files(const fs::path& work) {
    // All signatures are checked before the folder is touched, so a file that fails leaves the
    // earlier DLLs and their record as they were.
    const std::vector<std::string_view> files = full_streamline_files();
    for (const std::string_view name : files)
        if (auto checked = download_.check_signature(work / name); !checked) return std::move(checked.error());
    std::error_code ignored;
    // The old record goes before the first move. If the process stops halfway, the mixture of old
    // and new DLLs has no record, and verify_streamline_files refuses it.
    fs::remove(folder_ / verified_record_name, ignored);
    for (const std::string_view name : files) {
        std::error_code error;
        // A rename can fail, for example across volumes, so a copy over the existing file is the
        // second try. The source it leaves behind goes with the work folder.
        fs::rename(work / name, folder_ / name, error);
        if (!error) continue;
        error.clear();
        fs::copy_file(work / name, folder_ / name, fs::copy_options::overwrite_existing, error);
        if (error)
            return fmt::format("Could not keep {}: {}. The files are not usable until Get NVIDIA's files runs again.",
                               name, error.message());
    }
    // The record comes last and is made from the files in their final place, which means each
    // signature is checked a second time there.
    if (auto recorded = record_verified_files(folder_, files, download_.check_signature); !recorded)
        return std::move(recorded.error());
    return ready_sentence(folder_);
}

// The order goes from cheap to costly: refuse without a folder or a usable signature check, try
// the files already present, and only then prepare folders and fetch. Later steps rely on earlier
// ones, as extraction needs the closed archive and keep_files the extracted DLLs.
std::string DownloadRun::run() {
    if (folder_.empty()) return "LOCALAPPDATA is not set, so there is no folder to keep NVIDIA's files in.";
    // No file can pass where no signature can be checked: say so before
    // anything is fetched.
    if (!download_.checks_signatures) {
        if (auto checked = download_.check_signature(folder_ / full_streamline_files().front()); !checked)
            return std::move(checked.error());
    }
    if (has_all_files()) {
        set_text(fmt::format("Checking the files already in {}…", shown(folder_)));
        // Success writes a fresh record and saves the whole download. The failure sentence is
        // dropped on purpose, because fetching new files is the answer to it.
        if (record_verified_files(folder_, full_streamline_files(), download_.check_signature))
            return ready_sentence(folder_);
    }
    std::error_code error;
    // Through a link, the DLLs the game loads could be swapped behind the
    // record's back; the folder must be the launcher's own.
    if (fs::is_symlink(fs::symlink_status(folder_, error)))
        return fmt::format("Could not create {}: {}. Nothing was kept.", shown(folder_),
                           "a link stands where the folder belongs");
    fs::create_directories(folder_, error);
    if (error) return fmt::format("Could not create {}: {}. Nothing was kept.", shown(folder_), error.message());
    // The work folder stands beside the target, where a rename can normally move the DLLs without
    // copying. Process 4711 with ".../streamline" gets ".../streamline-download-4711". The name is
    // the same for every attempt of one process, so attempts must not overlap.
    const fs::path work = folder_.parent_path() / fmt::format("streamline-download-{}", ::getpid());
    fs::remove_all(work, error);
    // Clearing leftovers may fail without harm to the flow; whether the folder can be created is
    // what decides.
    error.clear();
    fs::create_directories(work, error);
    if (error) return fmt::format("Could not create a download folder: {}. Nothing was kept.", error.message());

    const fs::path archive = work / archive_name;
    if (std::string failure = fetch_archive(archive); !failure.empty()) return failure;
    set_text("Checking NVIDIA's signatures…");
    if (auto extracted = extract_streamline_files(archive, work); !extracted) return std::move(extracted.error());
    return keep_files(work);
}

}  // namespace

SdkDownload nvidia_sdk_download(const net::ServiceHosts& hosts) {
    SdkDownload download;
    // The release path has no leading slash, so the prefix has to end with one. Size, digest and
    // signature check keep the defaults of SdkDownload.
    download.url = hosts.web_prefix() + std::string(streamline_release_path);
    download.checks_signatures = platform::is_windows_system;
    return download;
}

// An exception leaving a thread's body would end the process, so the work and the cleanup run
// inside the try. finish runs on both paths, otherwise `running` would stay set and block later
// downloads.
void download_streamline_sdk(const fs::path& folder, const state::SharedStreamline& status,
                             const jobs::ChangeSignal& changed, const SdkDownload& download) {
    DownloadRun run(folder, status, changed, download);
    std::string result;
    try {
        result = run.run();
        run.remove_work();
    } catch (...) {
        // The work folder stays: what failed may be the removal itself.
        result = std::string(unexpected_end);
    }
    run.finish(std::move(result));
}

void start_streamline_download(const state::SharedStreamline& status, const jobs::ChangeSignal& changed,
                               const fs::path& folder, SdkDownload download) {
    {
        // Testing and setting `running` under one lock means that two callers at once cannot both
        // start a download.
        auto held = status->lock();
        if (!held || (*held)->running) return;
        (*held)->text = "Connecting to GitHub…";
        (*held)->done = 0;
        (*held)->expected = download.size;
        (*held)->running = true;
    }
    changed.raise();
    // The detached thread can outlive this call, so the lambda owns copies of what DownloadRun
    // refers to. The download is shared rather than moved in because the line for a failed start
    // still needs it.
    auto shared = std::make_shared<const SdkDownload>(std::move(download));
    auto started = platform::start_detached(
        [status, changed, folder, shared] { download_streamline_sdk(folder, status, changed, *shared); });
    if (!started) DownloadRun(folder, status, changed, *shared).finish(std::string(unexpected_end));
}

}  // namespace kelvoranth::play
