// The download of a found release from the loopback host: both files behind
// their redirects, checked, and put into `updates/<tag>/`; what stops it
// before and after the request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "selfupdate/workers.h"
#include "support/row_name.h"
#include "update_sites.h"

namespace kelvoranth::selfupdate {
namespace {

using testing::read_file;
using kv_test::Reply;
using testing::UpdateSites;
namespace fs = std::filesystem;

// Calls fetch_update directly on a scripted release and checks both the result and the files under
// the updates folder. The expected sizes and digests are computed from the same constants that the
// host serves, so a test makes a mismatch by serving other bytes. The rule behind most tests is
// that the pair arrives whole or the folder keeps what it had. The last test goes through the
// Updater instead, where a failed download can be retried from the kept release.
const std::string program_bytes = "#!/bin/sh\necho new launcher\n";
const std::string module_bytes = "new window module";

// Gives the digest in the one form the download takes: a lowercase "sha256:" and the hex digits.
release::Asset asset_of(std::string_view name, std::string_view bytes) {
    return {std::string(name), bytes.size(), "sha256:" + sha256_hex(bytes)};
}
// notes.txt stands first so that the files have to be found by name. with_program relies on the
// program being at index 1.
Release full_release() {
    return {"v2.2.2",
            {asset_of("notes.txt", "x"), asset_of(program_asset, program_bytes),
             asset_of(window_module_asset, module_bytes)}};
}

class Download : public UpdateSites {
protected:
    UpdateProgress progress;
    // Atomic because the transfer reads it while another thread may set it; here the tests set it
    // before the call.
    std::atomic<bool> stop{false};

    // The program body can differ from what full_release() promises; the module served here is the
    // matching one.
    void script_release_files(std::string program = program_bytes) {
        script_file("v2.2.2", program_asset, Reply{200, {}, std::move(program)});
        script_file("v2.2.2", window_module_asset, Reply{200, {}, module_bytes});
    }
    // Runs in the test's own thread, so the result and the progress numbers are final when it
    // returns.
    WorkerResult fetch(const Release& release) {
        return fetch_update(*services, release, progress, changed, updates(), stop);
    }
};

TEST_F(Download, PutsBothFilesExecutableIntoTheTagsFolder) {
    const fs::path folder = updates() / "v2.2.2";
    fs::create_directories(folder);
    // The file is already there under its final name, so the new download has to replace it.
    testing::write_file(folder / "Kelvoranth", "an earlier download of the same tag");
    script_release_files();

    const WorkerResult result = fetch(full_release());
    ASSERT_TRUE(result) << result.error();
    const auto* downloaded = std::get_if<Downloaded>(&*result);
    ASSERT_NE(downloaded, nullptr);
    EXPECT_EQ(downloaded->update.program,
              (UpdateFile{folder / "Kelvoranth", sha256_hex(program_bytes), program_bytes.size()}));
    EXPECT_EQ(downloaded->update.window_module.path, folder / "kelvoranth-window.so");
    EXPECT_EQ(read_file(folder / "Kelvoranth"), program_bytes);
    EXPECT_EQ(read_file(folder / "kelvoranth-window.so"), module_bytes);
    for (const char* name : {"Kelvoranth", "kelvoranth-window.so"})
        EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all, static_cast<fs::perms>(0755)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "no temporary file left";
    // Only the two wanted files count: 28 bytes of program and 17 of module make 45, and the one
    // byte of notes.txt is left out.
    EXPECT_EQ(progress.total.load(), program_bytes.size() + module_bytes.size());
    EXPECT_EQ(progress.got.load(), progress.total.load());
}

// Refusals made before any request: the release's own facts.
struct RefusalCase {
    std::string_view name;
    Release release;
    std::string sentence;
};
class Refusals : public Download, public ::testing::WithParamInterface<RefusalCase> {};

// Each release is refused from its listed facts alone, so no request goes out and not even the
// updates folder is made.
TEST_P(Refusals, AskNothing) {
    const WorkerResult result = fetch(GetParam().release);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), GetParam().sentence);
    EXPECT_TRUE(web.requests().empty());
    EXPECT_FALSE(fs::exists(updates()));
}

// Swaps only the program's entry, so the module stays valid and cannot be the cause of a refusal.
Release with_program(release::Asset program) {
    Release release = full_release();
    release.assets[1] = std::move(program);
    return release;
}
const std::string size_limit = "The download size is outside the supported limit.";
const std::string no_digest = "GitHub did not provide a SHA-256 checksum for the download.";

// The size rows carry a well-formed digest, so only the size can refuse them: 0 is too small, and
// 1 GiB plus one byte, 1,073,741,825, is too large. "SHA256:" with a correct digest still counts
// as no checksum, because the prefix is compared by exact case. The 63-digit digest goes through
// the manifest's own conversion and ends with the same sentence as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Releases, Refusals,
    ::testing::Values(
        RefusalCase{"NoProgram", Release{"v2.2.2", {asset_of(window_module_asset, module_bytes)}},
                    "This release has no Kelvoranth download."},
        RefusalCase{"NoWindowModule", Release{"v2.2.2", {asset_of(program_asset, program_bytes)}},
                    "This release has no kelvoranth-window.so download."},
        RefusalCase{"EmptyProgram", with_program({"Kelvoranth", 0, "sha256:" + sha256_hex("")}), size_limit},
        RefusalCase{"OverOneGiB", with_program({"Kelvoranth", (1ULL << 30) + 1, "sha256:" + sha256_hex("")}), size_limit},
        RefusalCase{"NoDigest", with_program({"Kelvoranth", 3, std::nullopt}), no_digest},
        RefusalCase{"CapitalPrefix", with_program({"Kelvoranth", 3, "SHA256:" + sha256_hex("abc")}), no_digest},
        RefusalCase{"ManifestsShortDigest",
                    with_program(release::ManifestAsset{"Kelvoranth", 3, std::string(63, 'a')}.to_asset()), no_digest}),
    kv_test::RowName{});

TEST_F(Download, ABodyOneByteLongerFailsAndKeepsTheEarlierFile) {
    const fs::path earlier = updates() / "v2.2.2" / "Kelvoranth";
    fs::create_directories(earlier.parent_path());
    testing::write_file(earlier, "earlier");
    // Serves 29 bytes where the release promises 28.
    script_release_files(program_bytes + "x");
    const WorkerResult result = fetch(full_release());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The download did not match GitHub\u2019s size and SHA-256 checksum.");
    // The earlier file may be replaced only once the new bytes have passed the check.
    EXPECT_EQ(read_file(earlier), "earlier");
    EXPECT_FALSE(fs::exists(earlier.parent_path() / "kelvoranth-window.so"));
}

TEST_F(Download, ATamperedModuleStopsTheWholeUpdate) {
    script_file("v2.2.2", program_asset, Reply{200, {}, program_bytes});
    // The last letter differs and the length stays at 17, so the size matches and only the digest
    // fails.
    script_file("v2.2.2", window_module_asset, Reply{200, {}, "new window modulE"});
    const WorkerResult result = fetch(full_release());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The download did not match GitHub\u2019s size and SHA-256 checksum.");
    // The program was correct by itself, yet it is not put in place: neither file goes into the
    // tag's folder until both have passed.
    EXPECT_FALSE(fs::exists(updates() / "v2.2.2"));
}

TEST_F(Download, AStopEndsTheTransferAndWritesNothing) {
    script_release_files();
    // Set before the call, so the transfer ends before a byte is counted as received.
    stop = true;
    const WorkerResult result = fetch(full_release());
    ASSERT_FALSE(result);
    EXPECT_FALSE(fs::exists(updates() / "v2.2.2"));
    EXPECT_EQ(progress.got.load(), 0U);
}

TEST_F(Download, ARedirectToAFileIsNotFollowed) {
    // If the client followed a redirect to the file scheme, it would read a file of this machine
    // as the download.
    web.script("/corvulan/kelvoranth/releases/download/v2.2.2/Kelvoranth",
               {Reply{302, {{"Location", "file:///etc/hostname"}}, ""}});
    const WorkerResult result = fetch(full_release());
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    EXPECT_FALSE(fs::exists(updates()));
}

TEST_F(Download, ErrorAnswersGiveALimitOrTheClientsWords) {
    script_file("v2.2.2", program_asset, Reply{429, {{"retry-after", "30"}}, ""});
    const WorkerResult limited = fetch(full_release());
    ASSERT_TRUE(limited && std::holds_alternative<Limited>(*limited));
    // The retry-after of 30 seconds is added to the test clock's second, not to the real time.
    EXPECT_EQ(std::get<Limited>(*limited).until, kelvoranth::testing::ManualClock::start_second + 30);

    // The body speaks of a rate limit, but a 403 without a retry-after is an ordinary failure
    // whose text names the status.
    script_file("v2.2.2", program_asset, Reply{403, {}, "API rate limit exceeded"});
    const WorkerResult refused = fetch(full_release());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("403"), std::string::npos) << refused.error();
}

TEST_F(Download, TheUpdaterKeepsTheReleaseThroughAFailedDownload) {
    Updater updater(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    // The release is passed twice: once inside the state, and once as the copy that the updater
    // keeps when the state changes.
    updater.set_state(Available{full_release()}, full_release());
    script_file("v2.2.2", program_asset, Reply{500});
    updater.start_download(changed);
    EXPECT_EQ(updater.facts(0).state, "downloading");
    wait_for_result(updater);
    ASSERT_TRUE(std::holds_alternative<Failed>(updater.state()));
    // Failed holds only a sentence, so this tag can come only from the kept release.
    EXPECT_EQ(updater.facts(0).tag, "v2.2.2");

    // Retry from failed with the kept release; in other states nothing starts.
    script_release_files();
    updater.start_download(changed);
    wait_for_result(updater);
    ASSERT_TRUE(std::holds_alternative<Downloaded>(updater.state()));
    const std::size_t asked = web.requests().size();
    updater.start_download(changed);
    EXPECT_TRUE(std::holds_alternative<Downloaded>(updater.state()));
    // No thread was started, so there is no result to wait for, and the host's request count below
    // stays the same.
    EXPECT_FALSE(updater.has_pending_result());
    EXPECT_EQ(web.requests().size(), asked);
}

}  // namespace
}  // namespace kelvoranth::selfupdate
