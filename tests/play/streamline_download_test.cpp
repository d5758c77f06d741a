// "Get NVIDIA's files" against a loopback host serving an SDK archive the
// test makes, with the test's own size, digest and signature check: the
// eight DLLs and a byte-exact verified.txt, the status line in order, the
// bad answers and archives with their sentences (the work folder gone and
// the Streamline folder as it was), and one request for two quick starts.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/env.h"
#include "play/streamline/sdk_download.h"
#include "play/streamline/streamline_files.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A file that passes the stand-in check begins with "signed".
std::expected<void, std::string> fake_check(const fs::path& file) {
    // Goes through the program's own reader of signature output, so a refusal here carries its
    // real wording, such as "is not validly signed (NotSigned)".
    return read_signature_output(file.filename().string(), read_text(file).starts_with("signed")
                                                               ? "signer:NVIDIA Corporation"
                                                               : "status:NotSigned");
}

// The archive as other tools write it: names stored as raw bytes (code page
// 437, no UTF-8 mark), so backslashes and legacy bytes reach the reader.
std::string archive_of(const Entries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty source in memory that grows as libzip writes the archive into it, so no file is
    // needed.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its reference to the source. This extra one keeps the finished
    // bytes readable afterwards, and the zip_source_free at the end releases it.
    zip_source_keep(buffer);
    // Truncating starts a new archive; without it libzip would try to read the empty buffer as an
    // existing one.
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        ADD_FAILURE() << "no archive";
        return {};
    }
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 means libzip neither copies nor frees the bytes. It reads them
        // during zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_CP437), 0) << name;
    }
    // The entries are compressed and written here, not when they are added, so the buffer holds no
    // archive before this call succeeds.
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::string bytes;
    // The size is asked for first so that the string can be made to fit; then a single read must
    // deliver all of it.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(stat.size);
        EXPECT_EQ(zip_source_read(buffer, bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// Every file's contents, folders included, for "nothing changed" checks.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> all;
    std::error_code error;
    // With the error code, a missing folder gives an empty map instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        all[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? read_text(entry.path()) : "<dir>";
    return all;
}

// A clock that moves 100 ms on each reading, so the progress rule shows
// without a slow download.
class SteppingClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }
    // The method is const in the interface, so the time and its mutex are mutable. The lock gives
    // every reading its own step when several threads ask at once.
    std::chrono::steady_clock::time_point steady_now() const override {
        const std::lock_guard held(mutex_);
        now_ += std::chrono::milliseconds(100);
        return now_;
    }
    void sleep_for(std::chrono::nanoseconds duration) const override { std::this_thread::sleep_for(duration); }

private:
    mutable std::mutex mutex_;
    mutable std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

class SdkDownloadTest : public ::testing::Test {
protected:
    SdkDownloadTest() {
        // The fixed seed gives the same bytes on every run, so sizes and digests can be repeated
        // when a test fails.
        std::mt19937 random(47);
        for (const std::string_view name : full_streamline_files()) {
            // Incompressible, so the archive arrives in many pieces.
            std::string bytes = "signed " + std::string(name) + "\n";
            for (int i = 0; i < 48 * 1024; ++i) bytes += static_cast<char>(random() & 0xff);
            dlls.emplace_back(std::string(name), std::move(bytes));
        }
    }

    // Keeps the order of dlls, which the tests rely on when they pick a file by its index.
    [[nodiscard]] Entries entries_under(std::string_view prefix) const {
        Entries entries;
        for (const auto& [name, bytes] : dlls) entries.emplace_back(std::string(prefix) + name, bytes);
        return entries;
    }
    // The host serves `body`; the download expects `body` unless told otherwise.
    SdkDownload serving(const std::string& body, std::vector<kv_test::Reply> replies = {}) {
        if (replies.empty()) replies.push_back(kv_test::Reply{.body = body});
        host.script("/sdk.zip", std::move(replies));
        SdkDownload download;
        download.url = host.url("/sdk.zip");
        download.size = body.size();
        download.sha256 = kv_test::sha256_hex(body);
        download.check_signature = fake_check;
        download.checks_signatures = true;
        download.on_status = [this](const state::StreamlineStatus& seen) {
            // Status and time are stored under one lock, so statuses[i] and stamps[i] belong to
            // the same report. The stamp is itself a reading and moves a stepping clock on by 100
            // ms.
            const std::lock_guard held(seen_mutex);
            statuses.push_back(seen);
            stamps.push_back(platform::clock().steady_now());
        };
        return download;
    }
    // The download finishes inside this call, so the status read afterwards is the final one.
    // Whatever the outcome, it must no longer be marked as running.
    std::string run(const SdkDownload& download) {
        download_streamline_sdk(folder, status, changed, download);
        const auto held = status->lock();
        EXPECT_FALSE((*held)->running);
        return (*held)->text;
    }
    [[nodiscard]] std::vector<std::string> texts() {
        const std::lock_guard held(seen_mutex);
        std::vector<std::string> all;
        // Repeated neighbours are folded into one, so A, A, B is seen as A, B. The list is not
        // cleared between runs in the same test.
        for (const state::StreamlineStatus& seen : statuses)
            if (all.empty() || all.back() != seen.text) all.push_back(seen.text);
        return all;
    }
    // The name must match the one the download uses; with another name, the checks that this
    // folder is gone would pass without testing anything.
    [[nodiscard]] fs::path work() const {
        return folder.parent_path() / ("streamline-download-" + std::to_string(::getpid()));
    }
    // Written out by hand instead of with the program's line writer, so a change of format shows
    // up: name, tab, size in bytes, tab, SHA-256, newline.
    [[nodiscard]] std::string expected_record() const {
        std::string record;
        for (const auto& [name, bytes] : dlls)
            record += name + "\t" + std::to_string(bytes.size()) + "\t" + kv_test::sha256_hex(bytes) + "\n";
        return record;
    }
    [[nodiscard]] std::string ready() const {
        return "NVIDIA's files are ready in " + folder.string() + ", signed by NVIDIA Corporation.";
    }

    testing::TempDir temp;
    const fs::path folder = temp.path() / "local" / "Ostrel" / "streamline";
    // With these variables unset, a proxy configured on the developer's machine cannot take the
    // requests meant for the loopback host.
    platform::EnvOverride no_proxy{{{"ALL_PROXY", std::nullopt},
                                    {"all_proxy", std::nullopt},
                                    {"HTTPS_PROXY", std::nullopt},
                                    {"https_proxy", std::nullopt},
                                    {"HTTP_PROXY", std::nullopt},
                                    {"http_proxy", std::nullopt}}};
    kv_test::LoopbackHttp host;
    Entries dlls;
    state::SharedStreamline status = std::make_shared<Guarded<state::StreamlineStatus>>();
    jobs::ChangeSignal changed;
    std::mutex seen_mutex;
    std::vector<state::StreamlineStatus> statuses;
    std::vector<std::chrono::steady_clock::time_point> stamps;
};

TEST_F(SdkDownloadTest, FetchesTheEightFilesAndRecordsThem) {
    // Declared before the override that refers to it, so it is destroyed after the override has
    // ended.
    const SteppingClock clock;
    const platform::ClockOverride stepping(clock);
    const std::string body = archive_of(entries_under("bin/x64/"));
    const std::string result = run(serving(body));
    EXPECT_EQ(result, ready());
    // Compared inside EXPECT_TRUE, so a mismatch prints the file's name and not some 48 KiB of
    // random bytes.
    for (const auto& [name, bytes] : dlls) EXPECT_TRUE(read_text(folder / name) == bytes) << name;
    EXPECT_EQ(read_text(folder / "verified.txt"), expected_record());
    EXPECT_TRUE(verify_streamline_files(folder, full_streamline_files())) << "what the play checks accepts them";
    EXPECT_FALSE(fs::exists(work()));
    ASSERT_EQ(host.requests().size(), 1U);
    EXPECT_EQ(host.requests()[0].headers.at("user-agent"), "Kelvoranth");

    const std::vector<std::string> seen = texts();
    // At least one progress text, the signature check and the closing sentence; the index size() -
    // 2 below depends on this.
    ASSERT_GE(seen.size(), 3U);
    // The total reads 0 MB because eight files of about 48 KiB come to roughly 384 KiB, less than
    // one megabyte.
    EXPECT_TRUE(seen.front().starts_with("Downloading NVIDIA's Streamline SDK: 0 of 0 MB")) << seen.front();
    EXPECT_EQ(seen[seen.size() - 2], "Checking NVIDIA's signatures…");
    EXPECT_EQ(seen.back(), ready());
    // Progress reports lie more than 400 ms apart on the download's clock.
    std::optional<std::chrono::steady_clock::time_point> previous;
    int reports = 0;
    // Taken after texts() has returned: that method locks the same mutex, and a std::mutex must
    // not be locked twice by one thread.
    const std::lock_guard held(seen_mutex);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (!statuses[i].text.starts_with("Downloading")) continue;
        ++reports;
        if (previous) {
            // The clock moves in steps of 100 ms, so more than 400 ms means at least five readings
            // between two reports.
            EXPECT_GT(stamps[i] - *previous, std::chrono::milliseconds(400));
        }
        previous = stamps[i];
        EXPECT_LE(statuses[i].done, body.size());
    }
    EXPECT_GE(reports, 2);
}

TEST_F(SdkDownloadTest, FilesAlreadyThereAreCheckedWithoutADownload) {
    for (const auto& [name, bytes] : dlls) write_text(folder / name, bytes);
    // The old record must not be trusted or kept: the files are checked again and the record is
    // written anew.
    write_text(folder / "verified.txt", "stale\n");
    // The body is no archive, so this run could not succeed if it fetched anything.
    EXPECT_EQ(run(serving("never fetched")), ready());
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Checking the files already in " + folder.string() + "…", ready()}));
    EXPECT_EQ(read_text(folder / "verified.txt"), expected_record());

    // One unsigned file: the check fails silently and a download follows.
    write_text(folder / "sl.pcl.dll", "unsigned");
    // "unsigned" does not begin with "signed", so the check of the files on disk fails. The count
    // of 1 below covers both runs, since the first made no request.
    EXPECT_EQ(run(serving(archive_of(entries_under("bin/x64/")))), ready());
    EXPECT_EQ(host.requests().size(), 1U);
    // Index 5 is sl.pcl.dll in the list's order.
    EXPECT_TRUE(read_text(folder / "sl.pcl.dll") == dlls[5].second);
}

// Entry names as other archivers write them all find their files.
TEST_F(SdkDownloadTest, EntriesUnderAVersionedFolderInAnySpellingMatch) {
    Entries entries;
    // Eight files over four spellings, so each spelling is tried on two files.
    for (std::size_t i = 0; i < dlls.size(); ++i) {
        std::string name;
        switch (i % 4) {
            case 0: name = "streamline-sdk-v2.14.16\\bin\\x64\\" + dlls[i].first; break;
            case 1:
                name = "BIN/X64/" + dlls[i].first;
                // The folder part is already in capitals; this raises the file name. The cast to
                // unsigned char matters because toupper is undefined for negative values other
                // than EOF.
                for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                break;
            case 2:
                // The literal is split because a hex escape takes in every hex digit that follows:
                // joined up, the "be" of "ber" would become part of \x81.
                name =
                    "Streamline \x81"
                    "ber/bin/x64/" +
                    dlls[i].first;
                break;  // code page 437
            default: name = "sdk/Bin/x64/" + dlls[i].first; break;
        }
        entries.emplace_back(name, dlls[i].second);
    }
    // A decoy before the real entry: only the archive's first match counts,
    // and "xbin/x64/" is not "bin/x64/".
    entries.insert(entries.begin(), {"docs/xbin/x64/sl.common.dll", "not this"});
    // If the decoy were taken for sl.common.dll, its text would fail the signature check, since it
    // does not begin with "signed".
    EXPECT_EQ(run(serving(archive_of(entries))), ready());
    for (const auto& [name, bytes] : dlls) EXPECT_TRUE(read_text(folder / name) == bytes) << name;
}

TEST_F(SdkDownloadTest, EachBadAnswerGetsItsSentenceAndKeepsNothing) {
    const std::string good = archive_of(entries_under("bin/x64/"));
    Entries without_pcl = entries_under("bin/x64/");
    std::erase_if(without_pcl, [](const auto& entry) { return entry.first.ends_with("sl.pcl.dll"); });
    Entries one_unsigned = entries_under("bin/x64/");
    // Index 6 is sl.dlss.dll, the file named in the expected refusal. The archive itself stays
    // valid, so the run gets as far as the signatures.
    one_unsigned[6].second = "unsigned";
    // What the folder held before: an earlier download's files.
    write_text(folder / "sl.interposer.dll", "earlier");
    write_text(folder / "verified.txt", "earlier record\n");
    // Taken once, before the first row. Every row must leave the folder like this, so each also
    // starts from the same state.
    const auto before = contents_of(folder);

    struct Case {
        std::string name;
        std::string body;
        // Runs after the reply and the pins are set, so a row can alter what the download expects
        // without altering what the host sends.
        std::function<void(SdkDownload&)> adjust;
        // The beginning of the sentence, because some messages end in details that the row does
        // not fix.
        std::string expected;
        std::vector<kv_test::Reply> replies = {};
    };
    const std::string size_text = std::to_string(good.size());
    // Each row fails at a different point. With one byte added to the pinned size, the whole body
    // arrives and is still too short; with one taken off, it is too large. The dropped connection
    // announces the full length but sends 1000 bytes. The 4096 letters z match their own size and
    // digest, so they pass both pins and fail only when read as an archive.
    const std::vector<Case> cases{
        {"a body one byte short", good, [&](SdkDownload& d) { d.size = good.size() + 1; },
         "The download ended early at " + size_text + " bytes: nothing kept."},
        {"one byte over", good, [&](SdkDownload& d) { d.size = good.size() - 1; },
         "The download is larger than NVIDIA's release: nothing kept."},
        {"the pinned size with another digest", good, [](SdkDownload& d) { d.sha256 = kv_test::sha256_hex("other"); },
         "The download's SHA-256 is not NVIDIA's release's: nothing kept."},
        {"an empty pin", good, [](SdkDownload& d) { d.sha256.clear(); },
         "The download's SHA-256 is not NVIDIA's release's: nothing kept."},
        {"404", good, {}, "GitHub answered 404: nothing was downloaded.", {kv_test::Reply{.status = 404, .body = "gone"}}},
        {"the connection drops",
         good,
         {},
         "The download stopped at 1000 bytes (",
         {kv_test::Reply{.body = good.substr(0, 1000), .announced_length = good.size()}}},
        {"a DLL missing", archive_of(without_pcl), {}, "sl.pcl.dll is not in the SDK: nothing kept."},
        {"no archive", std::string(4096, 'z'), {}, "Could not read the SDK: "},
        {"an unsigned DLL", archive_of(one_unsigned), {}, "sl.dlss.dll is not validly signed (NotSigned)"},
    };

    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SdkDownload download = serving(row.body, row.replies);
        // An empty std::function tests as false, so rows without an adjustment use the pins as
        // they are.
        if (row.adjust) row.adjust(download);
        const std::string result = run(download);
        EXPECT_TRUE(result.starts_with(row.expected)) << result;
        EXPECT_FALSE(fs::exists(work())) << "the work folder goes";
        EXPECT_EQ(contents_of(folder), before) << "the Streamline folder is as it was";
    }
}

TEST_F(SdkDownloadTest, RefusalsBeforeTheRequest) {
    // An empty path stands for the case where no local data folder is known, and it is refused
    // with a sentence of its own.
    download_streamline_sdk(fs::path(), status, changed, serving("x"));
    EXPECT_EQ((*status->lock())->text, "LOCALAPPDATA is not set, so there is no folder to keep NVIDIA's files in.");

    // A Streamline folder that is a link: the DLLs the game loads could be
    // changed behind the record's back.
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    // The link can be made only when its parent exists, and the fixture has not created that.
    fs::create_directories(folder.parent_path());
    fs::create_directory_symlink(elsewhere, folder);
    // The archive would pass every check, so the link is the sole reason for the refusal. The
    // target must stay empty, and the host must not be asked.
    EXPECT_EQ(run(serving(archive_of(entries_under("bin/x64/")))),
              "Could not create " + folder.string() + ": a link stands where the folder belongs. Nothing was kept.");
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(host.requests().empty());

    // This system's check: nothing can pass, so nothing is fetched.
    fs::remove(folder);
    // The link is gone, so this refusal comes from the signature check alone. It names the first
    // file of the list and leaves no Streamline folder behind.
    SdkDownload here = serving("x");
    here.check_signature = check_nvidia_signature;
    here.checks_signatures = false;
    EXPECT_EQ(run(here), "sl.interposer.dll: could not run the signature check (not available on this system)");
    EXPECT_TRUE(host.requests().empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(nvidia_sdk_download().checks_signatures, false);
    EXPECT_EQ(nvidia_sdk_download().url,
              "https://github.com/NVIDIA-RTX/Streamline/releases/download/v2.14.16/streamline-sdk-v2.14.16.zip");
}

TEST_F(SdkDownloadTest, TwoQuickStartsMakeOneRequest) {
    const std::string body = archive_of(entries_under("bin/x64/"));
    // The delay of 300 ms keeps the first download running while the second start is made.
    SdkDownload download = serving(body, {kv_test::Reply{.body = body, .delay = std::chrono::milliseconds(300)}});
    // The thread may still be on its way out when the test ends.
    download.on_status = {};
    start_streamline_download(status, changed, folder, download);
    {
        const auto held = status->lock();
        // The start sets these fields before it returns, which is what lets a second start see a
        // running download. The lock ends with this block, because the polling below takes it
        // again.
        EXPECT_TRUE((*held)->running);
        EXPECT_EQ((*held)->text, "Connecting to GitHub…");
        EXPECT_EQ((*held)->expected, body.size());
    }
    start_streamline_download(status, changed, folder, download);
    // Waits up to 120000 rounds of at least 1 ms, so two minutes or more before giving up. The
    // status lock is released before each sleep, which lets the download's thread write to it.
    for (int i = 0; i < 120000; ++i) {
        if (!(*status->lock())->running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ((*status->lock())->text, ready());
    EXPECT_EQ(host.requests().size(), 1U);
}

}  // namespace
}  // namespace kelvoranth::play
