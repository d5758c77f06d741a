// The own-launcher job end to end, as the job runner runs it: the code host's
// API on a plain loopback host, its release assets on a TLS loopback host (the
// code host's web host, its authority trusted by the test alone), a project
// installed from its release into a temporary data folder, and a fake
// launcher: a shell script that tells a FIFO its working folder, its process
// id and its arguments, then sleeps until the test ends it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "download/release_asset.h"
#include "install/own_launcher_record.h"
#include "install/update_check.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "net/net_fixture.h"
#include "net/releases/page_fallback.h"
#include "net/services/net_services.h"
#include "platform/captured_run.h"
#include "play/own_launcher/own_launcher_fetch.h"
#include "play/own_launcher/own_launcher_job.h"
#include "saves/build_zip.h"
#include "saves/zip_writer.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

using saves::testing::pe_stub;
using saves::testing::read_bytes;
using saves::testing::write_bytes;

// Makes the parent folders first, because opening a file for writing does not create them; tests
// can name a path several folders deep at once.
void put(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    write_bytes(file, bytes);
}

// Ends every line with a newline, the last one too, so the whole log prints readably when a check
// fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Matches a whole log line exactly; a line that merely contains the text does not count.
bool has_line(const jobs::Job& job, std::string_view line) { return std::ranges::find(job.log, line) != job.log.end(); }

// The text inside a JSON string: the test's names hold no quotes, only backslashes.
std::string json_text(std::string_view text) {
    // Doubles each backslash, so the seventeen characters a\ProjLauncher.exe stay valid JSON and
    // read back as the same name.
    std::string escaped;
    for (const char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

// What a started fake program told its FIFO.
struct Report {
    // The fields stand in the order in which the script in fake_program_ prints them.
    std::string folder;
    pid_t pid = 0;
    // Empty when WINEPREFIX is not set, since the script prints ${WINEPREFIX-}.
    std::string wine_prefix;
    // All arguments joined by spaces. It comes last in the report, so a bar inside an argument
    // does not break the split.
    std::string args;
};

// One release asset as the test serves it.
struct Served {
    std::string name;
    std::string bytes;
    // The size the listing declares; none: the true size.
    std::optional<std::size_t> declared = std::nullopt;
};

// Holds a project with an installed build, the two loopback hosts and the FIFO. A test usually
// scripts a release, calls run(), then takes next_report() for each program that was started.
class OwnLauncherJob : public ::testing::Test {
protected:
    OwnLauncherJob() {
        workspace_->set_data_dir_override((dir_.path() / "data").string());
        project_.name = "Game";
        project_.repo = "owner/game";
        // Installed from its release v1 as the install job leaves it.
        put(build() / "from-release" / "app" / "Game.exe", pe_stub);
        // Names the asset this build came from. That name matters later: an asset of the same name
        // in a newer release is the game again, never its launcher.
        put(build() / "release.json", R"({"tag":"v1","asset":"Game-win64.zip","kind":"zip"})");
        // The program's path is relative to the build folder; its parent, from-release/app, is the
        // game's folder that app() returns.
        put(build() / "torvelin-rust.json", R"({"executable":"from-release/app/Game.exe","quastel":false})");
        put(build() / "built-from.txt", "v1");

        fifo_ = dir_.path() / "report.fifo";
        // EXPECT rather than ASSERT, because ASSERT returns from the function and GoogleTest does
        // not allow that in a constructor.
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        // Read and write: the FIFO never reads as ended while no program has it open.
        reports_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reports_, 0);
        // The script writes one line with three bars and then turns into sleep through exec, so
        // the process id it reported stays the id of the running program. Opening the FIFO for
        // writing does not block it, as the fixture already holds the other end open.
        fake_program_ = "#!/bin/sh\nprintf '%s|%s|%s|%s\\n' \"$PWD\" \"$$\" \"${WINEPREFIX-}\" \"$*\" > '" +
                        fifo_.string() + "'\nexec sleep 600\n";
    }
    ~OwnLauncherJob() override {
        // Each started program leads a session, and so a process group, of its own, which lets its
        // id serve as the group id here. The programs end before the members, and with them the
        // temporary folder, are destroyed.
        for (const pid_t pid : started_) ::killpg(pid, SIGKILL);
        ::close(reports_);
    }

    [[nodiscard]] fs::path build() const { return workspace_->target_dir(project_.repo); }
    [[nodiscard]] fs::path app() const { return build() / "from-release" / "app"; }

    // The newest release as the code host lists it, its assets served behind
    // the web host's download links.
    void release(const std::string& tag, const std::vector<Served>& assets) {
        std::string listed;
        for (const Served& asset : assets) {
            // The name goes into the path as given, even an unsafe one such as "..", so the names
            // the tests try out reach the listing unchanged.
            const std::string path = "/owner/game/releases/download/" + tag + "/" + asset.name;
            web_.script(path, {kv_test::Reply{.body = asset.bytes}});
            if (!listed.empty()) listed += ",";
            // Only the size can be made to differ from the bytes served; the digest is always that
            // of the true bytes. A row that declares a wrong size therefore fails on the size
            // alone.
            listed += R"({"name":")" + json_text(asset.name) + R"(","size":)" +
                      std::to_string(asset.declared.value_or(asset.bytes.size())) + R"(,"digest":"sha256:)" +
                      kv_test::sha256_hex(asset.bytes) + R"(","browser_download_url":")" + json_text(web_.url(path)) +
                      "\"}";
        }
        api_.script("/repos/owner/game/releases/latest",
                    {kv_test::Reply{.headers = {{"Content-Type", "application/json"}},
                                    .body = R"({"tag_name":")" + tag + R"(","assets":[)" + listed + "]}"}});
    }

    struct Ran {
        jobs::Job job;
        // Stays empty when the follow-up check stored no answer for this project.
        std::optional<jobs::UpdateCheck> check;
        [[nodiscard]] std::string log() const { return joined(job.log.copy_from()); }
    };
    // Runs the job once with new services and a new job, but with the fixture's workspace, network
    // and project. What one run leaves on disk is what the next one finds, and tests rely on that
    // by calling it twice. A default runner means that none was chosen.
    Ran run(const records::Choice& runner = {}) {
        auto services = std::make_shared<jobs::JobServices>();
        services->workspace = workspace_;
        services->net = net_;
        services->machine = jobs::this_machine();
        // The bodies are indexed by kind, so the function must sit in the slot of the same KindId
        // that the context names below.
        services->bodies[static_cast<std::size_t>(jobs::KindId::OwnLauncher)] = own_launcher_job;
        // The row's update check after the job, as the launcher runs it.
        services->follow_ups.check_project_update = [](const records::Project& project, const jobs::JobServices& with) {
            return install::check_project_update(
                project, install::UpdateCheckTools{*with.workspace, *with.tools, false, {}, with.net.get()});
        };
        jobs::JobContext context;
        // A copy: a test that changes project_ must do so before it calls run().
        context.project = project_;
        context.kind.id = jobs::KindId::OwnLauncher;
        context.settings.mac_runner = runner;
        context.job = jobs::make_job();
        (*context.job->lock())->running = true;
        context.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
        context.installed_cache = std::make_shared<Guarded<std::map<std::string, jobs::InstalledAnswer, std::less<>>>>();
        context.services = services;
        // Both pointers are copied before the context is moved into run_job; afterwards the
        // context no longer gives access to them.
        const jobs::SharedJob job = context.job;
        const jobs::UpdateChecks checks = context.update_checks;
        jobs::run_job(std::move(context));
        // Copies the whole job while the lock is held, so the test can read its log and stage
        // without locking.
        Ran ran{**job->lock(), std::nullopt};
        auto held = checks->lock();
        if (const auto found = (*held)->find(project_.repo); found != (*held)->end()) ran.check = found->second;
        return ran;
    }

    // The next report of a started fake program (60 s at most, so a launcher
    // that never starts fails the test instead of hanging it).
    std::optional<Report> next_report() {
        // Every started program needs one call of this before the next one starts. Two waiting
        // lines could arrive in a single read and be taken for one report, and a program whose
        // report is not read is not ended by the destructor.
        std::string line;
        while (!line.ends_with('\n')) {
            pollfd ready{reports_, POLLIN, 0};
            // A timeout gives 0 and an error -1; both count as no report.
            if (::poll(&ready, 1, 60'000) != 1) return std::nullopt;
            char buffer[512];
            const ssize_t n = ::read(reports_, buffer, sizeof buffer);
            // A read that brings nothing, or only part of a line, goes back to waiting; the loop
            // ends only at the newline.
            if (n > 0) line.append(buffer, static_cast<std::size_t>(n));
        }
        line.pop_back();
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Splits at the first three bars only. "/tmp/a|42||x y" gives "/tmp/a", "42" and an empty
        // prefix here, and the rest, "x y", is added after the loop.
        for (std::size_t bar = line.find('|'); parts.size() < 3 && bar != std::string::npos;
             bar = line.find('|', start)) {
            parts.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        parts.push_back(line.substr(start));
        // A line with fewer than three bars is not a report.
        if (parts.size() != 4) return std::nullopt;
        Report report{parts[0], static_cast<pid_t>(std::stol(parts[1])), parts[2], parts[3]};
        // Remembered here so that the destructor can end the program, also when a later check
        // fails.
        started_.push_back(report.pid);
        return report;
    }

    // Counts every asset request since the fixture was made, not since the last run, so tests with
    // several runs compare it with an earlier count. Requests for the listing go to the other host
    // and are not included.
    [[nodiscard]] std::size_t asset_requests() const {
        std::size_t count = 0;
        for (const kv_test::Request& request : web_.requests())
            if (request.path.find("/releases/download/") != std::string::npos) ++count;
        return count;
    }
    // Looks through the whole temporary folder, so a partial download is found wherever it was
    // left.
    [[nodiscard]] std::vector<fs::path> part_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            if (entry.path().extension() == ".part") found.push_back(entry.path());
        return found;
    }
    // A launcher program in place before the job, with no record naming it.
    void launcher_in_place(const fs::path& file) {
        // The file gets the reporting script whatever its name says, and the owner's execute
        // right, without which it could not be started.
        put(file, fake_program_);
        fs::permissions(file, fs::perms::owner_all);
    }

    // Declared first, so the proxy variables are out of the environment before the hosts and the
    // network services are made.
    platform::EnvOverride no_proxy_{kelvoranth::testing::without_proxy_variables()};
    kelvoranth::testing::TempDir dir_;
    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    kv_test::LoopbackHttp api_;
    kv_test::LoopbackHttp web_{kv_test::Tls{}};
    // Must stay below api_ and web_: members are initialised in the order of declaration, and this
    // one is built from both.
    std::shared_ptr<net::NetServices> net_ = kelvoranth::testing::code_host_services(api_, web_);
    records::Project project_;
    fs::path fifo_;
    int reports_ = -1;
    // Filled in the constructor, since the script contains the path of this test's FIFO.
    std::string fake_program_;
    std::vector<pid_t> started_;
};

TEST_F(OwnLauncherJob, TheProgramIsChosenOverTheArchiveFetchedPlacedRecordedAndOpened) {
    // Three candidates: an archive, a program, and the asset the installed build came from. The
    // job should take the program.
    release("v2",
            {{"ProjLauncher.zip", "not fetched"}, {"ProjLauncher.exe", fake_program_}, {"Game-win64.zip", "the build"}});
    const Ran ran = run();
    ASSERT_FALSE(ran.job.failed) << ran.log();
    EXPECT_EQ(ran.job.stage, "The project's own launcher is open");

    const fs::path placed = app() / "ProjLauncher.exe";
    EXPECT_EQ(read_bytes(placed), fake_program_);
    EXPECT_EQ(read_bytes(build() / "own-launcher.json"),
              R"({"tag":"v2","asset":"ProjLauncher.exe","program":"from-release/app/ProjLauncher.exe"})");
    EXPECT_TRUE(part_files().empty());
    // One request in all shows that neither the archive nor the build was fetched and then thrown
    // away.
    EXPECT_EQ(asset_requests(), 1U);
    EXPECT_EQ(web_.requests().back().path, "/owner/game/releases/download/v2/ProjLauncher.exe");
    EXPECT_TRUE(has_line(ran.job, "== Downloading the project's own launcher"));
    EXPECT_TRUE(has_line(ran.job, "Getting ProjLauncher.exe from release v2."));
    EXPECT_TRUE(has_line(ran.job, "== Opening the project's own launcher"));
    EXPECT_TRUE(has_line(ran.job, "Opening " + placed.string() + "."));

    // Started in its own folder, and still running after the job ended.
    const std::optional<Report> report = next_report();
    ASSERT_TRUE(report);
    // Compared with the resolved path, because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(fs::path(report->folder), fs::canonical(app()));
    EXPECT_EQ(report->args, "");
    // Signal 0 sends nothing; it only asks whether the process still exists.
    EXPECT_EQ(::kill(report->pid, 0), 0);
    EXPECT_EQ(::getsid(report->pid), report->pid) << "a session of its own";

    // The row names the launcher, found on disk now.
    ASSERT_TRUE(ran.check);
    // The name comes without its extension, and true says that the launcher is on disk.
    EXPECT_EQ(ran.check->own_launcher, (jobs::UpdateCheck::OwnLauncher{"ProjLauncher", true}));
}

TEST_F(OwnLauncherJob, TheSameReleaseIsNotFetchedAgainANewOneIs) {
    release("v2", {{"ProjLauncher.exe", fake_program_}});
    ASSERT_FALSE(run().job.failed);
    ASSERT_TRUE(next_report());
    const std::size_t first_requests = asset_requests();

    const Ran again = run();
    ASSERT_FALSE(again.job.failed) << again.log();
    EXPECT_EQ(asset_requests(), first_requests) << "no asset request for the recorded tag";
    // The whole log is compared, so any line about a download would fail the test.
    EXPECT_EQ(again.job.log, (std::vector<std::string>{"== Opening the project's own launcher",
                                                       "Opening " + (app() / "ProjLauncher.exe").string() + "."}));
    ASSERT_TRUE(next_report());

    // The added comment changes the bytes and the digest but not what the script does, since exec
    // has replaced the shell before that line is reached.
    const std::string newer = fake_program_ + "# v3\n";
    release("v3", {{"ProjLauncher.exe", newer}});
    const Ran updated = run();
    ASSERT_FALSE(updated.job.failed) << updated.log();
    EXPECT_EQ(asset_requests(), first_requests + 1);
    EXPECT_EQ(read_bytes(app() / "ProjLauncher.exe"), newer);
    EXPECT_EQ(read_bytes(build() / "own-launcher.json"),
              R"({"tag":"v3","asset":"ProjLauncher.exe","program":"from-release/app/ProjLauncher.exe"})");
    ASSERT_TRUE(next_report());
    EXPECT_TRUE(part_files().empty());
}

TEST_F(OwnLauncherJob, AnArchiveIsUnpackedAndItsWindowsProgramRunsThroughTheRunner) {
    saves::testing::write_zip(dir_.path() / "made.zip", {saves::testing::file("ProjLauncher/ProjLauncher.exe", pe_stub),
                                                         saves::testing::file("ProjLauncher/readme.txt", "hi")});
    release("v2", {{"ProjLauncher-1.2.0-win64.zip", read_bytes(dir_.path() / "made.zip")}});
    // A leftover in the folder the archive is unpacked to. It has to be gone afterwards: the
    // folder is replaced, not merged with the new files.
    put(build() / "own-launcher" / "stale.txt", "from an older launcher");

    // No runner chosen: placed and recorded, but not opened.
    const Ran refused = run();
    // The failure comes at the last step, after the launcher has been placed and recorded. That is
    // why the second run below can open it without another download.
    ASSERT_TRUE(refused.job.failed);
    const fs::path program = build() / "own-launcher" / "ProjLauncher" / "ProjLauncher.exe";
    EXPECT_EQ(refused.job.log.back(),
              "ERROR: Could not open " + program.string() +
                  ": This is a Windows program: choose a Wine program and prefix in Settings to run it here.");
    EXPECT_EQ(refused.job.stage, "The project's own launcher could not be opened (see the log)");
    EXPECT_FALSE(fs::exists(build() / "own-launcher" / "stale.txt"));
    EXPECT_EQ(
        read_bytes(build() / "own-launcher.json"),
        R"({"tag":"v2","asset":"ProjLauncher-1.2.0-win64.zip","program":"own-launcher/ProjLauncher/ProjLauncher.exe"})");
    EXPECT_TRUE(part_files().empty());

    // A Wine program and prefix chosen: the runner gets the program.
    const fs::path wine = dir_.path() / "fake-wine";
    // The fake Wine is the same reporting script, so the report shows what the runner was given:
    // its arguments, prefix and working folder.
    launcher_in_place(wine);
    fs::create_directories(dir_.path() / "prefix");
    records::Choice runner;
    runner.kind = records::Kind::wine;
    runner.wine = wine.string();
    runner.prefix = (dir_.path() / "prefix").string();
    const std::size_t requests = asset_requests();
    const Ran opened = run(runner);
    ASSERT_FALSE(opened.job.failed) << opened.log();
    EXPECT_EQ(asset_requests(), requests);
    const std::optional<Report> report = next_report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->args, program.string());
    EXPECT_EQ(report->wine_prefix, (dir_.path() / "prefix").string());
    // The working folder is that of the Windows program, not that of the Wine program.
    EXPECT_EQ(fs::path(report->folder), fs::canonical(program.parent_path()));
}

// Projects whose releases are not asked for: they open what is in place.
struct QuietRow {
    const char* name;
    // Puts the project into the row's state; data is the test's temporary folder.
    void (*change)(records::Project&, const fs::path& data);
};
class OwnLauncherQuiet : public OwnLauncherJob, public ::testing::WithParamInterface<QuietRow> {};

TEST_P(OwnLauncherQuiet, NeverAsksTheCodeHost) {
    GetParam().change(project_, dir_.path());
    // A release with a good launcher is on offer, so a job that did ask would find it and the
    // first run would not fail as expected.
    release("v2", {{"ProjLauncher.exe", fake_program_}});

    const Ran nothing = run();
    ASSERT_TRUE(nothing.job.failed);
    EXPECT_EQ(nothing.job.log.back(), "ERROR: This project has no launcher of its own.");

    // Neither in the game's folder nor named by a record: the launcher is found by looking through
    // the build folder.
    launcher_in_place(build() / "tools" / "MyLauncher.exe");
    const Ran opened = run();
    ASSERT_FALSE(opened.job.failed) << opened.log();
    ASSERT_TRUE(next_report());
    // Covers both runs, the update check after each job included.
    EXPECT_TRUE(api_.requests().empty());
    EXPECT_TRUE(web_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Projects, OwnLauncherQuiet,
    ::testing::Values(QuietRow{"nuked", [](records::Project& p, const fs::path&) { p.listing.nuked = "gone"; }},
                      QuietRow{"mirror", [](records::Project& p,
                                            const fs::path&) { p.listing.mirror = "https://mirror.example.test/game"; }},
                      QuietRow{"local_exe",
                               [](records::Project& p, const fs::path& data) {
                                   // This program lies outside the build folder, yet the launcher
                                   // placed in the build is still the one that opens.
                                   put(data / "local" / "Game.exe", pe_stub);
                                   p.local_exe = (data / "local" / "Game.exe").string();
                               }}),
    kv_test::RowName{});

TEST_F(OwnLauncherJob, AFailedListingFailsWithoutALauncherAndIsOnlyLoggedWithOne) {
    api_.script("/repos/owner/game/releases/latest", {kv_test::Reply{.status = 503, .body = "busy"}});
    const Ran failed = run();
    ASSERT_TRUE(failed.job.failed);
    // Cuts off "ERROR: " to keep the bare reason. The second run must give the same reason behind
    // "Could not look at its release: ".
    const std::string sentence(failed.job.log.back().substr(std::string("ERROR: ").size()));
    EXPECT_FALSE(sentence.empty());
    EXPECT_EQ(failed.log().find("Could not look at its release"), std::string::npos);

    // With a launcher in place the failed listing no longer stops the job; it becomes a line in
    // the log and the launcher opens.
    launcher_in_place(app() / "ProjLauncher.exe");
    const Ran opened = run();
    ASSERT_FALSE(opened.job.failed) << opened.log();
    EXPECT_TRUE(has_line(opened.job, "Could not look at its release: " + sentence)) << opened.log();
    ASSERT_TRUE(next_report());
}

TEST_F(OwnLauncherJob, ALauncherInPlaceWithoutAUsableRecordIsKept) {
    launcher_in_place(app() / "ProjLauncher.exe");
    release("v2", {{"ProjLauncher.exe", "a newer launcher"}});
    // Three records that cannot be used: one without a program, one with the key "tag" twice, and
    // one with text after the closing brace.
    for (const std::string_view record :
         {R"({"tag":"v1","asset":"ProjLauncher.exe"})",
          R"({"tag":"v1","tag":"v1","asset":"ProjLauncher.exe","program":"from-release/app/ProjLauncher.exe"})",
          R"({"tag":"v1","asset":"ProjLauncher.exe","program":"from-release/app/ProjLauncher.exe"} !)"}) {
        write_bytes(build() / "own-launcher.json", record);
        const Ran ran = run();
        ASSERT_FALSE(ran.job.failed) << ran.log();
        ASSERT_TRUE(next_report());
        // The count runs over all three rounds, so it must still be zero in the last one, though
        // v2 offers a newer launcher.
        EXPECT_EQ(asset_requests(), 0U) << record;
        // The record stays byte for byte as it was; the job neither repairs nor removes it.
        EXPECT_EQ(read_bytes(build() / "own-launcher.json"), record);
    }
}

struct RefusedRow {
    const char* name;
    // The release's assets, made in the test's folder.
    std::vector<Served> (*assets)(const fs::path& scratch, const std::string& program);
    // Receives the program's text because one message contains its size.
    std::string (*error)(const std::string& program);
};
class OwnLauncherRefused : public OwnLauncherJob, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(OwnLauncherRefused, FailsAndLeavesNoLauncherNoRecordAndNoPartFile) {
    release("v2", GetParam().assets(dir_.path(), fake_program_));
    const Ran ran = run();
    ASSERT_TRUE(ran.job.failed);
    // The exact message is checked, so a row cannot pass by failing for some other reason.
    EXPECT_EQ(ran.job.log.back(), "ERROR: " + GetParam().error(fake_program_)) << ran.log();
    EXPECT_FALSE(fs::exists(build() / "own-launcher.json"));
    // The folder archives are unpacked to must not be left behind either, not even empty.
    EXPECT_FALSE(fs::exists(build() / "own-launcher"));
    EXPECT_FALSE(fs::exists(app() / "ProjLauncher.exe"));
    EXPECT_TRUE(part_files().empty());
}

// The archive is written to a scratch file and read back as bytes, which is the form in which the
// release serves it. Each call overwrites the same file.
std::string zip_of(const fs::path& scratch, const std::vector<saves::testing::ZipEntry>& entries) {
    saves::testing::write_zip(scratch / "made.zip", entries);
    return read_bytes(scratch / "made.zip");
}

INSTANTIATE_TEST_SUITE_P(
    Assets, OwnLauncherRefused,
    ::testing::Values(
        RefusedRow{"zip_leaving_its_folder",
                   [](const fs::path& scratch, const std::string&) {
                       // The entry's path climbs one level out of the folder it would be unpacked
                       // to.
                       return std::vector<Served>{
                           {"ProjLauncher.zip", zip_of(scratch, {saves::testing::file("../ProjLauncher.exe", pe_stub)})}};
                   },
                   [](const std::string&) { return std::string(saves::unsafe_path_text); }},
        RefusedRow{"zip_of_source",
                   [](const fs::path& scratch, const std::string&) {
                       return std::vector<Served>{
                           {"ProjLauncher.zip",
                            zip_of(scratch, {saves::testing::file("Cargo.toml", "[package]\n"),
                                             saves::testing::file("src/main.rs", "fn main() {}\n")})}};
                   },
                   [](const std::string&) { return std::string("ProjLauncher.zip holds source code, not a launcher."); }},
        RefusedRow{"longer_than_declared",
                   [](const fs::path&, const std::string& program) {
                       // Declares one byte too few: a script of 200 bytes is listed as 199, and
                       // the message then names both numbers.
                       return std::vector<Served>{{"ProjLauncher.exe", program, program.size() - 1}};
                   },
                   [](const std::string& program) {
                       return "The download is " + std::to_string(program.size()) + " bytes, not the " +
                              std::to_string(program.size() - 1) + " the server gives";
                   }},
        RefusedRow{"unsafe_name_dropped_by_the_listing",
                   [](const fs::path&, const std::string& program) {
                       // Both names are dropped while the listing is read, so the job ends as if
                       // the release had no launcher at all instead of complaining about a name.
                       return std::vector<Served>{{"..", program}, {"a\\ProjLauncher.exe", program}};
                   },
                   [](const std::string&) { return std::string("This project has no launcher of its own."); }}),
    kv_test::RowName{});

TEST_F(OwnLauncherJob, TheAssetTheBuildCameFromIsNeverTheLauncher) {
    // The name contains "Launcher" and would fit by itself, but the record says that the game came
    // from it. The name alone decides: the record has tag v1, the release v2.
    write_bytes(build() / "release.json", R"({"tag":"v1","asset":"GameLauncher-win64.zip","kind":"zip"})");
    release("v2", {{"GameLauncher-win64.zip", "the build"}});
    const Ran ran = run();
    ASSERT_TRUE(ran.job.failed);
    EXPECT_EQ(ran.job.log.back(), "ERROR: This project has no launcher of its own.");
    EXPECT_EQ(asset_requests(), 0U);
}

TEST_F(OwnLauncherJob, TheUpdateCheckNamesAnOfferedLauncherThenTheOneOnDisk) {
    release("v2", {{"Game-win64.zip", "the build"}, {"ProjLauncher-1.2.0-win64.zip", "an archive"}});
    records::ToolState tools;
    const install::UpdateCheckTools with{*workspace_, tools, false, {}, net_.get()};
    // Nothing is on disk yet, so the name comes from the offered asset:
    // "ProjLauncher-1.2.0-win64.zip" without its version, platform and extension. False says that
    // it would have to be fetched.
    EXPECT_EQ(install::check_project_update(project_, with).own_launcher,
              (jobs::UpdateCheck::OwnLauncher{"ProjLauncher", false}));

    // A launcher on disk goes before the offered one, and its own file name is shown without the
    // extension.
    launcher_in_place(app() / "Proj_launcher.exe");
    EXPECT_EQ(install::check_project_update(project_, with).own_launcher,
              (jobs::UpdateCheck::OwnLauncher{"Proj_launcher", true}));
    EXPECT_EQ(asset_requests(), 0U);
}

TEST_F(OwnLauncherJob, AnUnsafeAssetNameIsRefusedBeforeAnythingIsWritten) {
    // Lists every path below the temporary folder, sorted because the iterator promises no order.
    // It compares names, not contents.
    const auto before = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) files.push_back(entry.path());
        std::ranges::sort(files);
        return files;
    };
    const std::vector<fs::path> files = before();
    const net::http::Agent agent = download::release_asset_agent();
    for (const std::string name : {"../ProjLauncher.exe", "a/ProjLauncher.exe", "a\\ProjLauncher.exe", ".."}) {
        const jobs::SharedJob job = jobs::make_job();
        const releases::ReleaseAsset asset{name, web_.url("/owner/game/releases/download/v2/x"), 3, std::nullopt};
        // Called directly, because such names do not get past the listing in a whole job; this
        // checks the function's own refusal.
        const auto placed = fetch_own_launcher(*job, jobs::ChangeSignal{}, "v2", asset,
                                               OwnLauncherPlace{.build = build(), .launcher = app()}, *net_, agent);
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error(), name + " is not a safe file name.");
    }
    EXPECT_EQ(before(), files);
    EXPECT_TRUE(web_.requests().empty());
}

// A program kept in the project's repository: the game's folder is its git
// clone, so the launcher goes in the build folder and the clone stays clean.
TEST_F(OwnLauncherJob, ALauncherForAProgramInTheCloneIsPlacedInTheBuildFolder) {
    const fs::path clone = workspace_->repo_dir(project_.repo);
    put(clone / "Game.exe", pe_stub);
    const auto git = [&](std::vector<std::string> args) {
        platform::Command command;
        command.program = "git";
        // The identity is passed on the command line so that the commit also works on a machine
        // where git has none set up.
        command.args = {"-c", "user.name=Test", "-c", "user.email=test@example.test", "-C", clone.string()};
        command.args.insert(command.args.end(), args.begin(), args.end());
        auto ran = platform::run_captured(command);
        EXPECT_TRUE(ran && ran->succeeded()) << (ran ? ran->error : ran.error());
        // A failed command returns an empty text as well, but the check above has then already
        // failed the test, so an empty status below cannot hide it.
        return ran ? ran->output : std::string();
    };
    git({"init", "-q"});
    git({"add", "Game.exe"});
    // The game is committed so that the clone starts clean; any line in the later status then
    // comes from the job.
    git({"commit", "-q", "-m", "game"});
    fs::remove_all(app());
    // The program's path leads from the build folder up two levels to the data folder and down
    // into the clone, which makes the clone the game's folder.
    write_bytes(build() / "torvelin-rust.json",
                R"({"executable":"../../repos/)" + workspace::slug(project_.repo) + R"(/Game.exe","quastel":false})");
    write_bytes(build() / "release.json", R"({"tag":"abc","asset":"Game.exe","kind":"repo"})");
    release("v2", {{"ProjLauncher.exe", fake_program_}});

    const Ran ran = run();
    ASSERT_FALSE(ran.job.failed) << ran.log();
    EXPECT_EQ(read_bytes(build() / "ProjLauncher.exe"), fake_program_);
    EXPECT_FALSE(fs::exists(clone / "ProjLauncher.exe"));
    // The short status lists untracked files too, so a launcher or a partial file left in the
    // clone would show up here.
    EXPECT_EQ(git({"status", "--porcelain"}), "");
    EXPECT_EQ(read_bytes(build() / "own-launcher.json"),
              R"({"tag":"v2","asset":"ProjLauncher.exe","program":"ProjLauncher.exe"})");
    const std::optional<Report> report = next_report();
    ASSERT_TRUE(report);
    EXPECT_EQ(fs::path(report->folder), fs::canonical(build()));
}

}  // namespace
}  // namespace kelvoranth::play
