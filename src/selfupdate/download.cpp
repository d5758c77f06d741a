/*
 * Downloads the program and its window module, verifies them and leaves them in a folder named
 * after the release tag. Both files are held in memory until each has passed its size and digest
 * check, so a failed transfer writes nothing to disk. They are then written under temporary names
 * and renamed into place. The program is index 0 and the module index 1 in the file and temporary
 * lists, and the final renames and the returned record rely on that order.
 */
#include <unistd.h>

#include <algorithm>

#include "net/services/net_services.h"
#include "selfupdate/agents.h"
#include "selfupdate/file_io.h"
#include "selfupdate/workers.h"

namespace kelvoranth::selfupdate {
namespace {

namespace fs = std::filesystem;

// One release file in memory, checked against its asset.
struct Fetched {
    release::Asset asset;
    std::string bytes;
};

// Progress counts both files as one total, so the page shows one bar.
class ProgressReport {
public:
    // The step is one percent of the total, but at least one byte: 5,000,000 bytes give a step of
    // 50,000, and 40 bytes give 1 instead of 0.
    ProgressReport(UpdateProgress& progress, const jobs::ChangeSignal& changed, std::uint64_t total)
        : progress_(progress), changed_(changed), step_(std::max<std::uint64_t>(total / 100, 1)) {
        progress_.total.store(total);
    }
    void add(std::uint64_t bytes) {
        // A separate load and store is enough because only the download thread writes these
        // counters.
        const std::uint64_t got = progress_.got.load() + bytes;
        progress_.got.store(got);
        // Signals are spaced by bytes, not chunks: with a step of 50,000 and chunks of 16,384, the
        // first signal comes at the fourth chunk, at 65,536.
        if (got - signalled_ >= step_) {
            signalled_ = got;
            changed_.raise();
        }
    }

private:
    UpdateProgress& progress_;
    const jobs::ChangeSignal& changed_;
    std::uint64_t step_;
    std::uint64_t signalled_ = 0;
};

std::expected<Fetched, WorkerResult> fetch_file(net::NetServices& net, const Release& release,
                                                const release::Asset& asset, ProgressReport& report,
                                                const std::atomic<bool>& stop) {
    net::http::Request request;
    request.url = releases_page(net.hosts) + "/download/" + release.tag_name + "/" + asset.name;
    request.error_body_cap = 0;
    // Kept here as it arrives, so the bar moves with the bytes; one byte more
    // than the asset is enough to tell that the body is too long.
    std::string bytes;
    request.body_sink = [&](const net::http::Response&, std::string_view chunk) {
        // Returning false ends the transfer, so a stop request takes effect when the next chunk
        // arrives.
        if (stop.load()) return false;
        // Cannot drop below zero, since no more than this room is ever taken. For a 10-byte asset
        // with 8 bytes held, a 5-byte chunk adds 3, and the resulting 11 ends the transfer.
        const std::uint64_t room = asset.size + 1 - bytes.size();
        const std::string_view taken =
            chunk.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(room, chunk.size())));
        bytes.append(taken);
        report.add(taken.size());
        return bytes.size() <= asset.size;
    };
    auto answer = net::http::fetch(detail::file_agent(net), request);
    // Cutting off an overlong body may itself make the fetch fail. Noting the length first lets
    // the size check below report the cause instead of a transfer error.
    const bool too_long = bytes.size() > asset.size;
    if (!answer && !too_long) return std::unexpected(WorkerResult(std::unexpected(std::move(answer.error()))));
    if (answer && answer->status >= 400) {
        if (auto until = detail::error_answer_horizon(*answer)) return std::unexpected(WorkerResult(Limited{*until}));
        return std::unexpected(WorkerResult(
            std::unexpected(answer->final_url + ": the server answered HTTP " + std::to_string(answer->status))));
    }
    if (answer && answer->body_error && !too_long)
        return std::unexpected(WorkerResult(std::unexpected(*answer->body_error)));
    if (auto same = release::check_update_download(asset, bytes.size(), sha256_hex(bytes)); !same)
        return std::unexpected(WorkerResult(std::unexpected(std::move(same.error()))));
    return Fetched{asset, std::move(bytes)};
}

}  // namespace

WorkerResult fetch_update(net::NetServices& net, const Release& release, UpdateProgress& progress,
                          const jobs::ChangeSignal& changed, const fs::path& updates_folder,
                          const std::atomic<bool>& stop) {
    // Both assets are picked before any transfer, so a release lacking one costs no download.
    auto program = release::pick_update_asset(release.assets, program_asset);
    if (!program) return std::unexpected(std::move(program.error()));
    auto module = release::pick_update_asset(release.assets, window_module_asset);
    if (!module) return std::unexpected(std::move(module.error()));
    // The tag names a folder: only a version text (a plain name) may.
    if (!parse_version(release.tag_name))
        return std::unexpected(std::string("The release tag is not a supported version."));

    ProgressReport report(progress, changed, program->size + module->size);
    std::vector<Fetched> files;
    for (const release::Asset& asset : {*program, *module}) {
        auto fetched = fetch_file(net, release, asset, report, stop);
        if (!fetched) return std::move(fetched.error());
        files.push_back(std::move(*fetched));
    }

    const fs::path folder = updates_folder / release.tag_name;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());
    const std::string pid = std::to_string(::getpid());
    std::vector<fs::path> temporaries;
    // Writes to the shared error variable, so a caller must copy the message it wants before
    // calling this. Names already renamed away are simply missing, which is no error for remove.
    const auto remove_temporaries = [&] {
        for (const fs::path& temporary : temporaries) fs::remove(temporary, error);
    };
    for (const Fetched& file : files) {
        // Recorded before the file is created, so the cleanup also covers a file whose writing
        // fails halfway.
        temporaries.push_back(folder / (file.asset.name + "." + pid + ".tmp"));
        // Truncation is allowed here, so a leftover under the same name and pid is overwritten
        // rather than blocking the download.
        auto fd = detail::create_executable(temporaries.back(), false);
        auto wrote = fd ? detail::write_and_flush(*fd, file.bytes) : std::unexpected(fd.error());
        if (!wrote) {
            remove_temporaries();
            return std::unexpected(std::move(wrote.error()));
        }
    }
    // The module first: a program that lands is never left beside an old module.
    for (std::size_t index = files.size(); index-- > 0;) {
        fs::rename(temporaries[index], folder / files[index].asset.name, error);
        if (error) {
            const std::string text = error.message();
            remove_temporaries();
            return std::unexpected(text);
        }
    }
    const auto file_of = [&](const Fetched& file) {
        // UpdateFile keeps bare hex digits, so the first seven characters of the digest are
        // dropped. The asset must carry a digest for this to be valid.
        return UpdateFile{folder / file.asset.name, file.asset.digest->substr(7), file.asset.size};
    };
    return Downloaded{DownloadedUpdate{file_of(files[0]), file_of(files[1])}};
}

}  // namespace kelvoranth::selfupdate
