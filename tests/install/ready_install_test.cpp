// The install job end to end for builds that are not compiled: the Update
// of a project installed from its release (the code host's API on a plain
// loopback host, its assets on a TLS web host behind a redirect), the file
// of a download link fetched through a loopback host acting as the proxy,
// updates of both whose answer is no installable build, and a clone whose
// only program is one of its files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "install/git_fixture.h"
#include "install/install_job.h"
#include "install/tools.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "net/net_fixture.h"
#include "net/releases/page_fallback.h"
#include "net/releases/release_listing.h"
#include "net/services/net_services.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "saves/build_zip.h"
#include "saves/zip_writer.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"

namespace kelvoranth::install {
namespace {

using saves::testing::pe_stub;
using saves::testing::read_bytes;
using saves::testing::write_bytes;

using kv_test::sha256_hex;

// Each log line gets its own line end, so a search never runs two neighbouring lines together into
// a match that neither of them holds. The tests also print this text when an install fails
// unexpectedly.
std::string log_text(const jobs::Job& job) {
    std::string text;
    for (const std::string_view line : job.log) text.append(line) += "\n";
    return text;
}

// A substring search, so a test may give just the start of a sentence, as the clone test does with
// the launcher's reason for not building. Text spanning two log lines matches only if it contains
// the line end.
bool log_has(const jobs::Job& job, std::string_view text) { return log_text(job).find(text) != std::string::npos; }

// A folder's whole tree: each entry's path below it, with a folder's mark or
// a file's bytes (the digest of a long one, so a difference stays readable).
std::map<std::string, std::string> tree_of(const fs::path& folder) {
    // Two trees compare equal only if the same paths hold the same contents, so a leftover file, a
    // missing one and a changed one all show up. The map sorts by path, which makes the comparison
    // independent of the order in which the folder is walked.
    std::map<std::string, std::string> tree;
    // The iterator throws when the folder does not exist, so the callers take a tree only once a
    // build folder has been made. Folders are entries too, which means an empty folder left behind
    // counts as a difference.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string content = entry.is_directory() ? "(folder)" : read_bytes(entry.path());
        // Content of 200 bytes is still kept whole, while 201 bytes become their length and
        // digest. The length is read before content is assigned, so it is that of the file and not
        // of the summary.
        if (content.size() > 200) content = std::to_string(content.size()) + " bytes, SHA-256 " + sha256_hex(content);
        // The key uses forward slashes on each platform, such as from-release/app/Game.exe.
        tree[entry.path().lexically_relative(folder).generic_string()] = std::move(content);
    }
    return tree;
}

// Complete answers that are no build an update can install.
enum class BadBody { not_a_zip, bad_checksum, unsafe_path, no_program, two_source_projects };
// One row serves both routes, a release's asset and a download link. The body is named here and
// made later by bad_body, because the archives need a scratch folder that exists only while a test
// runs. The sentences are views that own no text, so whatever they point to must outlive the rows.
struct BadAnswer {
    const char* name;
    BadBody body;
    std::string_view sentence;
    std::string_view release_sentence = {};  // when a release's differs
};

// Builds the archive as bad.zip in the scratch folder, reads it back and returns its bytes for a
// loopback host to serve. The not_a_zip case returns plain text at once and writes no file.
std::string bad_body(BadBody body, const fs::path& scratch) {
    using saves::testing::file;
    const fs::path zip = scratch / "bad.zip";
    switch (body) {
        case BadBody::not_a_zip: return "a complete file, but an error page rather than an archive";
        case BadBody::bad_checksum:
            // A good program sits beside the damaged entry, so the archive cannot fail for lack of
            // a program and the checksum has to be the reason.
            saves::testing::write_zip(zip, {file("Game.exe", pe_stub), file("data.bin", std::string(4096, 'x'))});
            // The checksum is changed after the archive is written, since the writer stores one
            // that fits the data.
            saves::testing::patch_crc(zip, "data.bin", 0x12345678);
            break;
        case BadBody::unsafe_path:
            // Game.exe would be installable by itself. The second entry climbs out of the folder
            // it is unpacked into, and that must refuse the archive as a whole.
            saves::testing::write_zip(zip, {file("Game.exe", pe_stub), file("../x.exe", pe_stub)});
            break;
        case BadBody::no_program: saves::testing::write_zip(zip, {file("README.txt", "soon")}); break;
        case BadBody::two_source_projects:
            // Two projects side by side, with no Cargo.toml at the top, leave no single one to
            // build. This is the case in which a link and a release fail with different sentences.
            saves::testing::write_zip(zip, {file("a/Cargo.toml", "[package]\n"), file("b/Cargo.toml", "[package]\n")});
            break;
    }
    return read_bytes(zip);
}

// Both failure suites draw on these rows. Four of them leave release_sentence empty, which means
// the release route must give the same sentence as the link route; two_source_projects sets both.
const auto bad_answers =
    ::testing::Values(BadAnswer{"not_a_zip", BadBody::not_a_zip, "Not a zip archive"},
                      BadAnswer{"bad_checksum", BadBody::bad_checksum, saves::bad_checksum_text},
                      BadAnswer{"unsafe_path", BadBody::unsafe_path, saves::unsafe_path_text},
                      BadAnswer{"no_program", BadBody::no_program, saves::no_program_text},
                      BadAnswer{"two_source_projects", BadBody::two_source_projects,
                                "The download holds no program, and no source the launcher can build.",
                                "Game-win64.zip holds source, not a program, so there is nothing ready to install."});

// The job's own body over a temporary workspace, as the job runner calls it.
class ReadyInstall : public git_testing::GitTest {
protected:
    ReadyInstall() {
        // The data folder is moved below the test's temporary root before a job runs, so builds,
        // clones and records land there and not in the user's own data folder.
        workspace_->set_data_dir_override((root() / "ws").string());
        (void)discover_tools(*tools_);
    }

    // The job is a copy taken after the install has ended, so the tests read its log and fields
    // without taking the lock.
    struct Ran {
        jobs::Outcome outcome;
        jobs::Job job;
    };
    // Calls install_job directly and returns when it has finished, so a test can look at the build
    // folder straight away. Calls within one test share workspace_ and tools_ but get a new job
    // each, which is how an install followed by an update finds the first one's files. The clone
    // tests that need no network pass a null net.
    Ran run(const records::Project& project, bool update, std::shared_ptr<net::NetServices> net) {
        auto services = std::make_shared<jobs::JobServices>();
        services->workspace = workspace_;
        services->net = std::move(net);
        services->tools = tools_;
        // The clone tests use file URLs of bare repositories made on disk, and these have to be
        // permitted explicitly.
        services->allow_file_remotes = true;
        jobs::JobContext context;
        context.project = project;
        context.job = jobs::make_job();
        (*context.job->lock())->repo = project.repo;
        // True asks for the Update of a project that is already installed, false for a first
        // install. The failure sentence that names the installed release v1 comes from a run with
        // true.
        context.update = update;
        context.services = services;
        // The outcome is stored first, so that the job is copied below with everything the install
        // wrote to it.
        jobs::Outcome outcome = install_job(context);
        // The guard returned by lock() lives until the whole return expression is done, so the
        // copy of the job is made under the lock.
        return {std::move(outcome), **context.job->lock()};
    }
    // The folder follows from the project's repo text, whatever its form: owner/game, a download
    // link or a file URL. A test must ask with the same text it gave to run.
    [[nodiscard]] fs::path build_of(const std::string& repo) const { return workspace_->target_dir(repo); }

    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    std::shared_ptr<records::ToolState> tools_ = std::make_shared<records::ToolState>();
    // Proxy variables set on the machine could send the loopback requests elsewhere. Base class
    // members are initialised before those of a derived class, so LinkInstall can still put its
    // own HTTP_PROXY on top of this.
    platform::EnvOverride no_proxy_{kelvoranth::testing::without_proxy_variables()};
};

// Everything but the name and the repo stays at its default. The one test that needs a mirror sets
// it afterwards.
records::Project project(std::string name, std::string repo) {
    records::Project made;
    made.name = std::move(name);
    made.repo = std::move(repo);
    return made;
}

// Kept as exact bytes, so that a failed update can be shown to have left the record alone and not
// merely to have written an equivalent one.
constexpr std::string_view v1_record = R"({"tag":"v1","asset":"Game-win64.zip","kind":"zip"})";

// A project installed from its release v1, whose newest release v2 offers
// a Windows and a Linux ZIP; the assets behind a redirect, as the code host
// keeps them.
class ReleaseUpdate : public ReadyInstall {
protected:
    // Lays out the installed v1 by hand instead of running a job: the program, the release record,
    // the record of what to start, and the version it came from. The program's text differs from
    // pe_stub, so a replaced program is easy to tell from a kept one.
    ReleaseUpdate() {
        saves::testing::write_zip(root() / "Game-win64.zip", {saves::testing::file("Game.exe", pe_stub)});
        win_zip_ = read_bytes(root() / "Game-win64.zip");
        const fs::path build = build_of(repo_);
        fs::create_directories(build / "from-release" / "app");
        write_bytes(build / "from-release" / "app" / "Game.exe", "the v1 program");
        write_bytes(build / "release.json", v1_record);
        write_bytes(build / "torvelin-rust.json", R"({"executable":"from-release/app/Game.exe","quastel":false})");
        write_bytes(build / "built-from.txt", "v1");
        // The good ZIP is served here from the start. A test that wants other bytes scripts this
        // same path again, and the redirect below keeps pointing to it.
        web_.script("/objects/Game-win64.zip", {kv_test::Reply{.body = win_zip_}});
        // The Location has no host, so it resolves against web_ itself and the second request goes
        // to the TLS host too.
        web_.script("/owner/game/releases/download/v2/Game-win64.zip",
                    {kv_test::Reply{.status = 302, .headers = {{"Location", "/objects/Game-win64.zip"}}}});
    }

    // The Windows asset announced with this digest and size (the good ZIP's by default).
    void offer_v2(const std::string& win_digest, std::optional<std::size_t> win_size = std::nullopt) {
        // The addresses must name web_, because the job downloads from what the API's answer says.
        // Only the Windows asset has a redirect scripted for it.
        const std::string base = web_.url("/owner/game/releases/download/v2/");
        // The Linux asset comes first in the list, so a job that simply took the first asset would
        // fail the tests. The digest is given as "sha256:" followed by the hex text. The announced
        // size falls back to that of win_zip_, so a test serving other bytes has to pass their
        // size as well.
        api_.script(
            "/repos/owner/game/releases/latest",
            {kv_test::Reply{.headers = {{"Content-Type", "application/json"}},
                            .body = R"({"tag_name":"v2","assets":[)"
                                    R"({"name":"Game-linux.zip","size":3,"browser_download_url":")" +
                                    base +
                                    R"(Game-linux.zip"},)"
                                    R"({"name":"Game-win64.zip","size":)" +
                                    std::to_string(win_size.value_or(win_zip_.size())) + R"(,"digest":"sha256:)" +
                                    win_digest + R"(","browser_download_url":")" + base + R"(Game-win64.zip"}]})"}});
    }
    std::shared_ptr<net::NetServices> net() { return kelvoranth::testing::code_host_services(api_, web_); }
    [[nodiscard]] fs::path build() const { return build_of(repo_); }

    const std::string repo_ = "owner/game";
    kv_test::LoopbackHttp api_;
    kv_test::LoopbackHttp web_{kv_test::Tls{}};
    // The good ZIP's bytes, used for the scripted answer, for the default size in offer_v2 and for
    // the digest the tests announce. The constructor fills it before scripting the answer.
    std::string win_zip_;
};

TEST_F(ReleaseUpdate, InstallsTheNewestReleaseForThisPcAndRecordsIt) {
    offer_v2(sha256_hex(win_zip_));
    const Ran ran = run(project("Game", repo_), true, net());
    ASSERT_TRUE(ran.outcome) << ran.outcome.error() << "\n" << log_text(ran.job);

    // The v1 text is gone and the program from the ZIP stands at the same path, so the recorded
    // executable needs no new place.
    EXPECT_EQ(read_bytes(build() / "from-release" / "app" / "Game.exe"), pe_stub);
    const auto install = records::read_rust_install(build());
    ASSERT_TRUE(install);
    ASSERT_TRUE(install->executable);
    EXPECT_EQ(install->executable->text(), "from-release/app/Game.exe");
    EXPECT_FALSE(install->quastel);
    // The whole text is compared, so a field added to the record of a plain release, such as a
    // source, would fail here.
    EXPECT_EQ(read_bytes(build() / "release.json"), R"({"tag":"v2","asset":"Game-win64.zip","kind":"zip"})");
    EXPECT_EQ(read_bytes(build() / "built-from.txt"), "v2");
    // The fixture does not write this file, so its presence shows that the install did. The wrong
    // digest test relies on its absence in the same way.
    EXPECT_TRUE(fs::is_regular_file(build() / "build-activity.json"));
    // A release's asset stays where it was downloaded.
    EXPECT_EQ(read_bytes(build() / "from-release" / "download" / "Game-win64.zip"), win_zip_);
    EXPECT_FALSE(fs::exists(build() / "from-release" / "download" / "Game-linux.zip"));
    EXPECT_TRUE(log_has(ran.job, "Installing Game from its GitHub release v2: Game-win64.zip."));
    EXPECT_TRUE(log_has(ran.job, "Installed " + (build() / "from-release" / "app" / "Game.exe").string()));
}

TEST_F(ReleaseUpdate, AWrongDigestKeepsTheOlderFileAndEveryRecord) {
    // 64 hex digits have the form of a SHA-256 but are not the ZIP's. The size stays right, so the
    // digest is the one thing that can refuse the download.
    offer_v2(std::string(64, 'a'));
    // The old download has the same name as the v2 asset. Writing the new bytes straight to that
    // name would lose it before the digest could be checked.
    const fs::path older = build() / "from-release" / "download" / "Game-win64.zip";
    fs::create_directories(older.parent_path());
    write_bytes(older, "the v1 download");

    const Ran ran = run(project("Game", repo_), true, net());
    ASSERT_FALSE(ran.outcome);
    EXPECT_EQ(ran.outcome.error(), "The download does not match GitHub's SHA-256 checksum");
    EXPECT_EQ(read_bytes(older), "the v1 download");
    // The refused bytes must not remain under the partial name either.
    EXPECT_FALSE(fs::exists(build() / "from-release" / "download" / "Game-win64.part"));
    EXPECT_EQ(read_bytes(build() / "release.json"), v1_record);
    EXPECT_EQ(read_bytes(build() / "built-from.txt"), "v1");
    EXPECT_EQ(read_bytes(build() / "from-release" / "app" / "Game.exe"), "the v1 program");
    EXPECT_FALSE(fs::exists(build() / "build-activity.json"));
}

// Joins the installed v1 and its two hosts with a row of bad_answers, so each row starts from a
// new fixture.
class ReleaseUpdateFailure : public ReleaseUpdate, public ::testing::WithParamInterface<BadAnswer> {};

// A release whose asset is no installable build leaves the installed one,
// its download and every record exactly as they were; the next good
// release installs as usual.
TEST_P(ReleaseUpdateFailure, LeavesTheBuildFolderAsItWas) {
    // The fixture makes no download folder, so the old download is added before the tree is taken.
    // It shares its name with the bad asset, and a replaced download would therefore show in the
    // comparison.
    fs::create_directories(build() / "from-release" / "download");
    write_bytes(build() / "from-release" / "download" / "Game-win64.zip", "the v1 download");
    const auto before = tree_of(build());

    const std::string bad = bad_body(GetParam().body, root());
    web_.script("/objects/Game-win64.zip", {kv_test::Reply{.body = bad}});
    // The digest and size announced are those of the bad bytes. The download thus passes its
    // checks, and the failure has to come from installing the file.
    offer_v2(sha256_hex(bad), bad.size());
    const Ran failed = run(project("Game", repo_), true, net());
    ASSERT_FALSE(failed.outcome);
    const BadAnswer& row = GetParam();
    // For two_source_projects this picks the sentence naming Game-win64.zip; for the other four
    // rows it falls back to the shared one.
    EXPECT_EQ(failed.outcome.error(), row.release_sentence.empty() ? row.sentence : row.release_sentence);
    // Covers the records, the program and the old download at once, and also anything a failed
    // install might leave behind, such as a partial file or an unpacked folder.
    EXPECT_EQ(tree_of(build()), before);

    // Both the asset and its announcement go back to the good ZIP. Changing one alone would make
    // the digest fail.
    web_.script("/objects/Game-win64.zip", {kv_test::Reply{.body = win_zip_}});
    offer_v2(sha256_hex(win_zip_));
    const Ran mended = run(project("Game", repo_), true, net());
    ASSERT_TRUE(mended.outcome) << mended.outcome.error() << "\n" << log_text(mended.job);
    EXPECT_EQ(read_bytes(build() / "from-release" / "app" / "Game.exe"), pe_stub);
    EXPECT_EQ(read_bytes(build() / "from-release" / "download" / "Game-win64.zip"), win_zip_);
    EXPECT_EQ(read_bytes(build() / "built-from.txt"), "v2");
}

INSTANTIATE_TEST_SUITE_P(BadAnswers, ReleaseUpdateFailure, bad_answers, kv_test::RowName{});

TEST_F(ReleaseUpdate, ATakeDownMarksTheJobsRepository) {
    // 451 is the HTTP status for content unavailable for legal reasons. It has to be told apart
    // from an ordinary failed lookup, because it also marks the repository on the job.
    api_.script("/repos/owner/game/releases/latest", {kv_test::Reply{.status = 451, .body = "{}"}});
    const Ran ran = run(project("Game", repo_), true, net());
    ASSERT_FALSE(ran.outcome);
    EXPECT_EQ(ran.outcome.error(), releases::taken_down_sentence);
    EXPECT_EQ(ran.job.taken_down_repo, repo_);
    // A take-down fails the update but leaves the installed v1 recorded.
    EXPECT_EQ(read_bytes(build() / "release.json"), v1_record);
}

TEST_F(ReleaseUpdate, AReleaseWithoutADownloadForThisPcFailsTheUpdate) {
    // The answer is a valid release, just without a Windows file, so the lookup itself succeeds.
    api_.script("/repos/owner/game/releases/latest",
                {kv_test::Reply{.body = R"({"tag_name":"v2","assets":[{"name":"Game-linux.zip","size":3,)"
                                        R"("browser_download_url":")" +
                                        web_.url("/owner/game/releases/download/v2/Game-linux.zip") + R"("}]})"}});
    const Ran ran = run(project("Game", repo_), true, net());
    ASSERT_FALSE(ran.outcome);
    // The sentence names v1, the installed release, while the log line names v2, the one that was
    // looked at.
    EXPECT_EQ(ran.outcome.error(),
              "This project was installed from its release v1, and its latest release has no download for this PC now.");
    EXPECT_TRUE(log_has(ran.job, "Its release v2 has no download for this PC."));
    // The mark belongs to a take-down, and a release that merely lacks a fitting file must not set
    // it.
    EXPECT_FALSE(ran.job.taken_down_repo);
}

// The download route through the loopback host as the proxy for a name
// only it knows.
class LinkInstall : public ReadyInstall {
protected:
    // Declared before proxy_, which needs its address. Members are initialised in the order they
    // are declared, so swapping the two would read a host that does not exist yet.
    kv_test::LoopbackHttp web_;
    // HTTP_PROXY applies to plain http addresses, which is why the links in these tests do not use
    // https.
    platform::EnvOverride proxy_{{{"HTTP_PROXY", web_.url("")}}};
    // Made after proxy_, so the variable is already set when the services are built. The hosts are
    // names under the reserved .test domain, so a lookup of a release cannot reach the real code
    // host.
    std::shared_ptr<net::NetServices> net_ = [] {
        net::ServiceHosts hosts;
        hosts.api_base = "http://api.example.test";
        hosts.code_host = "github.test";
        return std::make_shared<net::NetServices>(hosts);
    }();
};

TEST_F(LinkInstall, AZipFromALinkIsUnpackedRecordedAndDeleted) {
    saves::testing::write_zip(root() / "Game.zip", {saves::testing::file("Game.exe", pe_stub)});
    const std::string zip = read_bytes(root() / "Game.zip");
    const std::string link = "http://builds.example.test/Game.zip";
    // A client sends a proxy the full address of a plain http request, so the answer is scripted
    // under the whole link and not under its path.
    web_.script(link,
                {kv_test::Reply{.headers = {{"Content-Type", "application/zip"}}, .body = zip, .serves_ranges = true}});

    const Ran ran = run(project("Game", link), false, net_);
    ASSERT_TRUE(ran.outcome) << ran.outcome.error() << "\n" << log_text(ran.job);
    const fs::path build = build_of(link);
    const std::string digest = sha256_hex(zip);
    EXPECT_EQ(read_bytes(build / "archive-sha256.txt"), digest);
    EXPECT_EQ(read_bytes(build / "from-release" / "app" / "Game.exe"), pe_stub);
    EXPECT_FALSE(fs::exists(build / "from-release" / "download" / "Game.zip")) << "unpacked, the ZIP is deleted";
    EXPECT_FALSE(fs::exists(build / "from-release" / "download" / "Game.part"));

    const auto record = release::read_record_file(build);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, release::InstallKind::zip);
    EXPECT_EQ(record->asset, "Game.zip");
    // A link has no release tag, so the first 12 hex digits of the file's SHA-256 stand in for
    // one. The same 12 digits go into built-from.txt, while the source and archive-sha256.txt keep
    // all 64.
    EXPECT_EQ(record->tag, digest.substr(0, 12));
    ASSERT_TRUE(record->source);
    EXPECT_EQ(record->source->link, link);
    EXPECT_EQ(record->source->host, "builds.example.test");
    EXPECT_EQ(record->source->file, "Game.zip");
    EXPECT_EQ(record->source->sha256, digest);
    EXPECT_EQ(read_bytes(build / "built-from.txt"), digest.substr(0, 12));
    EXPECT_TRUE(log_has(ran.job, "Downloaded Game.zip (SHA-256 " + digest + ")."));
}

class LinkUpdateFailure : public LinkInstall, public ::testing::WithParamInterface<BadAnswer> {};

// A link that now answers with no installable build leaves the installed
// one, its digest and every record exactly as they were; the next good
// answer installs as usual.
TEST_P(LinkUpdateFailure, LeavesTheBuildFolderAsItWas) {
    const std::string link = "http://builds.example.test/Game.zip";
    // Replaces what the one link answers, so the same project meets v1, then the bad body, then
    // v2. The type stays application/zip even for the plain text body, which leaves the bytes to
    // give it away.
    auto answer = [&](std::string body) {
        web_.script(link, {kv_test::Reply{.headers = {{"Content-Type", "application/zip"}}, .body = std::move(body)}});
    };
    saves::testing::write_zip(root() / "v1.zip", {saves::testing::file("Game.exe", pe_stub)});
    answer(read_bytes(root() / "v1.zip"));
    // Here v1 is installed by the job itself, so the tree taken below holds the records exactly as
    // a real link install writes them.
    const Ran installed = run(project("Game", link), false, net_);
    ASSERT_TRUE(installed.outcome) << installed.outcome.error() << "\n" << log_text(installed.job);
    const fs::path build = build_of(link);
    const auto before = tree_of(build);

    answer(bad_body(GetParam().body, root()));
    const Ran failed = run(project("Game", link), true, net_);
    ASSERT_FALSE(failed.outcome);
    // The release sentence is not used here. For two_source_projects the link route looks for
    // source it can build, and its sentence says that it found neither a program nor such source.
    EXPECT_EQ(failed.outcome.error(), GetParam().sentence);
    EXPECT_EQ(tree_of(build), before);

    // The added "v2" gives the program and the ZIP other bytes than v1, so the checks below cannot
    // pass on files left from the first install.
    saves::testing::write_zip(root() / "v2.zip", {saves::testing::file("Game.exe", pe_stub + "v2")});
    answer(read_bytes(root() / "v2.zip"));
    const Ran mended = run(project("Game", link), true, net_);
    ASSERT_TRUE(mended.outcome) << mended.outcome.error() << "\n" << log_text(mended.job);
    EXPECT_EQ(read_bytes(build / "from-release" / "app" / "Game.exe"), pe_stub + "v2");
    EXPECT_EQ(read_bytes(build / "archive-sha256.txt"), sha256_hex(read_bytes(root() / "v2.zip")));
}

INSTANTIATE_TEST_SUITE_P(BadAnswers, LinkUpdateFailure, bad_answers, kv_test::RowName{});

TEST_F(LinkInstall, AFailedAnswerEndsTheJobBeforeAnythingIsWritten) {
    const std::string link = "http://builds.example.test/Gone.zip";
    web_.script(link, {kv_test::Reply{.status = 404, .body = "gone"}});
    const Ran ran = run(project("Gone", link), false, net_);
    ASSERT_FALSE(ran.outcome);
    // The text of the error is left open; what matters is that neither record exists, so the
    // project does not look installed.
    EXPECT_FALSE(fs::exists(build_of(link) / "release.json"));
    EXPECT_FALSE(fs::exists(build_of(link) / "archive-sha256.txt"));
}

TEST_F(ReadyInstall, AClonesOwnProgramIsRecordedInPlace) {
    // Three of the files are programs, but setup.exe and the Visual C++ runtime installer do not
    // count as the project's own. That leaves Game.exe as the one clear choice, although the
    // project is called Tool.
    const fs::path bare = make_remote(
        "tool",
        {{"setup.exe", pe_stub}, {"vc_redist.x64.exe", pe_stub}, {"Game.exe", pe_stub}, {"README.md", "a game\n"}});
    const std::string repo = file_url(bare);
    const Ran ran = run(project("Tool", repo), false, nullptr);
    ASSERT_TRUE(ran.outcome) << ran.outcome.error() << "\n" << log_text(ran.job);

    const fs::path build = build_of(repo);
    // Read from the bare repository and not from the job's clone, so the recorded commit is
    // checked against the remote's main.
    const std::string commit = git({"--git-dir", bare.string(), "rev-parse", "main"});
    const auto install = records::read_rust_install(build);
    ASSERT_TRUE(install && install->executable);
    // The path is relative to the build folder: two levels up, then into the clone. The program is
    // started where it was cloned and is not copied to from-release.
    EXPECT_EQ(install->executable->text(), "../../repos/" + workspace::slug(repo) + "/Game.exe");
    const auto record = release::read_record_file(build);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, release::InstallKind::repo);
    EXPECT_EQ(record->asset, "Game.exe");
    EXPECT_EQ(record->tag, commit);
    EXPECT_FALSE(record->source);
    EXPECT_EQ(read_bytes(build / "built-from.txt"), commit);
    // The job logs why it cannot build the project and still succeeds, because it goes on to look
    // for a program among the files.
    EXPECT_TRUE(log_has(ran.job, "The launcher cannot build this project: it has no Rust source"));
}

// A link the code host lists no releases for: no release is spoken of.
TEST_F(ReadyInstall, AnUnbuildableCloneWithoutAClearProgramFails) {
    // Neither program stands out, and neither is named like the project, so the job fails instead
    // of picking one.
    const fs::path bare = make_remote("pair", {{"Game.exe", pe_stub}, {"Editor.exe", pe_stub}});
    const Ran ran = run(project("Other", file_url(bare)), false, nullptr);
    ASSERT_FALSE(ran.outcome);
    EXPECT_EQ(ran.outcome.error(),
              "The launcher cannot build this project: it has no Rust source (no Cargo.toml at its top or one folder "
              "down), and its files have no program for this PC.");
    EXPECT_FALSE(fs::exists(build_of(file_url(bare)) / "release.json"));
}

// The code host's project (cloned from its mirror here) was looked up for a
// release first, and the sentence says it had none.
TEST_F(ReleaseUpdate, AnUnbuildableCodeHostCloneWithoutAReleaseOrProgramSaysBoth) {
    // The same two programs as above, so the difference in the sentence comes from the release
    // lookup alone.
    const fs::path bare = make_remote("pair", {{"Game.exe", pe_stub}, {"Editor.exe", pe_stub}});
    records::Project pair = project("Pair", "owner/pair");
    // The repo text stays owner/pair, which sends the job to the API for a release, while the
    // mirror supplies the files to clone. No release is scripted for that name.
    pair.listing.mirror = file_url(bare);
    const Ran ran = run(pair, false, net());
    ASSERT_FALSE(ran.outcome);
    EXPECT_EQ(ran.outcome.error(),
              "The launcher cannot build this project: it has no Rust source (no Cargo.toml at its top or one folder "
              "down). Its GitHub release has no download for this PC either, and its files have no program for this "
              "PC.");
    EXPECT_TRUE(log_has(ran.job, "owner/pair has no GitHub release.")) << log_text(ran.job);
}

}  // namespace
}  // namespace kelvoranth::install
