// The dispatcher's update arms: a table of states by actions, and the whole
// road from the check on the loopback host to the restart into stub programs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "selfupdate/apply.h"
#include "selfupdate/arms.h"
#include "selfupdate/own_copy.h"
#include "support/row_name.h"
#include "update_sites.h"

namespace kelvoranth::selfupdate {
namespace {

using testing::read_file;
using kv_test::Reply;
using testing::UpdateSites;
using testing::write_file;
namespace fs = std::filesystem;

// Puts an Updater into a chosen state, calls the arms on it and compares their outcomes, which
// describe() flattens to one string. The table test sets the state again before each of the three
// arms that depend on it and collects a started download before going on. The tests after it cover
// a restart that fails, a copy that may not update itself, and a full run with the real
// apply_update. The apply step is passed in as a callable, so most tests count or fake it without
// touching a program.
const Release release_found{"v2.2.2", {{"notes.txt", 1, std::nullopt}}};
const DownloadedUpdate downloaded_update{{"/u/Kelvoranth", "ab", 2}, {"/u/kelvoranth-window.so", "cd", 2}};

// A JSON value is reduced to whether it is null, and an error comes out as its own sentence, so a
// table row can hold either a word or a sentence in the same string field.
std::string describe(const answers::ActionOutcome& outcome) {
    struct Word {
        std::string operator()(const json::Value& value) const { return value.is_null() ? "null" : "json"; }
        std::string operator()(const answers::ActionError& error) const { return error.sentence; }
        std::string operator()(const answers::ExitApp&) const { return "exit"; }
        std::string operator()(const answers::OpenUpdater&) const { return "open updater"; }
        std::string operator()(const answers::ShowMain&) const { return "show main"; }
    };
    return std::visit(Word{}, outcome);
}

// The kept release is separate from the state because a failed or limited state does not carry one
// itself; whether one is kept decides if a retry is possible. Rows fill the fields by position, so
// their order matters.
struct ArmCase {
    std::string_view name;
    UpdaterState state;
    std::optional<Release> kept;
    std::string update_now;         // its answer
    std::string download_update;    // the state word after it
    std::string restart_to_update;  // its answer with an apply that works
};

const std::string not_ready = "No update is ready.";

class Arms : public UpdateSites, public ::testing::WithParamInterface<ArmCase> {
protected:
    // The release found has no program, so a started download ends at once.
    Updater updater{std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {})};
    void reset() { updater.set_state(GetParam().state, GetParam().kept); }
};

TEST_P(Arms, AnswerByState) {
    const ArmCase& row = GetParam();
    reset();
    EXPECT_EQ(describe(update_now(updater, changed)), row.update_now);
    // A download started by update_now has to end here, or its result could land on the state that
    // the next reset sets.
    wait_for_result(updater);

    reset();
    EXPECT_EQ(describe(download_update(updater, changed)), "null");
    // Read before the thread's result is collected, so a row that starts a download shows
    // "downloading" even if the thread has already failed for lack of a program.
    EXPECT_EQ(updater.facts(0).state, row.download_update);
    wait_for_result(updater);

    reset();
    int applied = 0;
    // Starts no process; the returned 1 only counts as success. Counting the calls catches an arm
    // that refuses in words but applies anyway.
    const auto works = [&](const DownloadedUpdate& update) -> std::expected<pid_t, std::string> {
        EXPECT_EQ(update, downloaded_update);
        ++applied;
        return 1;
    };
    // The busy flag is looked at before the state: even an idle updater, which has nothing to
    // restart into, gives this sentence.
    EXPECT_EQ(describe(restart_to_update(updater, true, works)), "Wait for the current job to finish first.");
    EXPECT_EQ(describe(restart_to_update(updater, false, works)), row.restart_to_update);
    // The count covers both calls above, so a value of 1 in the Downloaded row also shows that the
    // busy call applied nothing.
    EXPECT_EQ(applied, row.restart_to_update == "exit" ? 1 : 0);
    // A successful restart leaves the state at Downloaded; the exit outcome is the only sign of
    // it.
    EXPECT_EQ(updater.state(), row.state);

    EXPECT_EQ(describe(leave_update()), "show main");
    EXPECT_EQ(updater.state(), row.state);
}

// Failed and Limited each come twice because the kept release decides: with one, update_now opens
// the updater and a download starts; without one, nothing is ready and the state stays. Limited
// has no word of its own in the facts, so its row without a release reads "failed" after
// download_update. Only Downloaded lets a restart through to the apply step.
INSTANTIATE_TEST_SUITE_P(
    States, Arms,
    ::testing::Values(
        ArmCase{"Idle", Idle{}, std::nullopt, not_ready, "idle", not_ready},
        ArmCase{"Checking", Checking{}, std::nullopt, not_ready, "checking", not_ready},
        ArmCase{"Current", Current{}, std::nullopt, not_ready, "current", not_ready},
        ArmCase{"Available", Available{release_found}, release_found, "open updater", "downloading", not_ready},
        ArmCase{"Downloading", Downloading{}, release_found, "open updater", "downloading", not_ready},
        ArmCase{"Downloaded", Downloaded{downloaded_update}, release_found, "open updater", "downloaded", "exit"},
        ArmCase{"FailedWithRelease", Failed{"x"}, release_found, "open updater", "downloading", not_ready},
        ArmCase{"FailedWithoutRelease", Failed{"x"}, std::nullopt, not_ready, "failed", not_ready},
        ArmCase{"LimitedWithRelease", Limited{5}, release_found, "open updater", "downloading", not_ready},
        ArmCase{"LimitedWithoutRelease", Limited{5}, std::nullopt, not_ready, "failed", not_ready}),
    kv_test::RowName{});

TEST_F(UpdateSites, AFailedRestartIsKeptUntilTheNextCheck) {
    Updater updater(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    updater.set_state(Downloaded{downloaded_update}, release_found);
    const auto fails = [](const DownloadedUpdate&) -> std::expected<pid_t, std::string> {
        return std::unexpected(std::string("Could not start the new version: Permission denied"));
    };
    EXPECT_EQ(describe(restart_to_update(updater, false, fails)), "Could not start the new version: Permission denied");
    EXPECT_EQ(updater.facts(0).restart_error, "Could not start the new version: Permission denied");
    // The error is held beside the state, not in it, so the downloaded update stays ready for
    // another restart.
    EXPECT_EQ(updater.facts(0).state, "downloaded");
    EXPECT_EQ(describe(check_update(updater, changed)), "null");
    // Read before the check's result is collected: starting the check clears the error, whatever
    // the answer turns out to be.
    EXPECT_EQ(updater.facts(0).restart_error, std::nullopt);
    wait_for_result(updater);
}

// A copy the system keeps (a package's, a folder the player cannot write):
// the check still tells of the release, the update says in one sentence where
// this copy is updated, and nothing is asked of the host, written or swapped.
TEST_F(UpdateSites, ACopyTheSystemKeepsTellsOfTheReleaseAndWhereToGetIt) {
    script_manifest(R"({"tag_name":"v2.2.2","assets":[)" + testing::manifest_asset_json("Kelvoranth", "new") + "," +
                    testing::manifest_asset_json("kelvoranth-window.so", "module") + "]}");
    Updater updater(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    // Built from the same page address that the updater hands to its copy check, so whole
    // sentences can be compared.
    const std::string sentence = kept_elsewhere_sentence(updater.releases_page());
    // A sentence returned here means that this copy must not update itself. Setting it by hand
    // makes the test independent of the folder it runs from.
    updater.set_copy_check([](std::string_view page) { return kept_elsewhere_sentence(page); });
    updater.start_check(changed);
    wait_for_result(updater);
    ASSERT_EQ(updater.facts(0).state, "available");
    EXPECT_EQ(updater.facts(0).tag, "v2.2.2");
    // The check's own requests are counted here; the same number at the end shows that the two
    // update attempts asked for nothing.
    const std::size_t asked = web.requests().size();

    EXPECT_EQ(describe(update_now(updater, changed)), "open updater");
    // No wait comes before this, because the refusal is set within the call and not by a download
    // thread.
    EXPECT_EQ(updater.facts(0).state, "failed");
    EXPECT_EQ(updater.facts(0).error, sentence);
    EXPECT_EQ(updater.facts(0).tag, "v2.2.2") << "the release stays known";
    EXPECT_EQ(describe(update_now(updater, changed)), "open updater") << "a retry says the same";
    EXPECT_EQ(updater.facts(0).error, sentence);
    EXPECT_EQ(web.requests().size(), asked);
    EXPECT_FALSE(fs::exists(updates()));

    // An update downloaded before the copy became the system's is not put in place.
    updater.set_state(Downloaded{downloaded_update}, release_found);
    int applied = 0;
    // Returns its own call count as the pid, so a wrong call would look like a success and also
    // show in the count.
    const auto apply = [&](const DownloadedUpdate&) -> std::expected<pid_t, std::string> { return ++applied; };
    EXPECT_EQ(describe(restart_to_update(updater, false, apply)), sentence);
    EXPECT_EQ(applied, 0);
    // The refusal is kept in the same place as the error of an apply that failed.
    EXPECT_EQ(updater.facts(0).restart_error, sentence);
}

TEST_F(UpdateSites, FromTheCheckToTheNewProgramRunning) {
    const fs::path app = data.path() / "app";
    const fs::path marker = data.path() / "marker";
    fs::create_directories(app);
    // Writes no marker, so a marker can only come from the new program.
    const std::string old_program = "#!/bin/sh\nexit 3\n";
    const std::string new_program = "#!/bin/sh\nprintf '%s' \"$*\" > '" + marker.string() + "'\n";
    write_file(app / "kelvoranth", old_program);
    write_file(app / "kelvoranth-window.so", "old module");
    script_manifest(R"({"tag_name":"v2.2.2","assets":[)" + testing::manifest_asset_json("Kelvoranth", new_program) +
                    "," + testing::manifest_asset_json("kelvoranth-window.so", "new module") + "]}");
    script_file("v2.2.2", "Kelvoranth", Reply{200, {}, new_program});
    script_file("v2.2.2", "kelvoranth-window.so", Reply{200, {}, "new module"});

    Updater updater(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    updater.start_check(changed);
    wait_for_result(updater);
    ASSERT_EQ(updater.facts(0).state, "available");
    EXPECT_EQ(describe(update_now(updater, changed)), "open updater");
    EXPECT_EQ(describe(update_now(updater, changed)), "open updater") << "no second download";
    wait_for_result(updater);
    ASSERT_EQ(updater.facts(0).state, "downloaded") << updater.facts(0).error.value_or("");
    EXPECT_EQ(updater.facts(0).got, updater.facts(0).total);

    pid_t started = 0;
    // Uses the real apply step and the test's own pid. The arm's outcome only says exit, so the
    // child's pid is saved here for the wait below.
    const auto apply_here = [&](const DownloadedUpdate& update) {
        auto pid = apply_update(update, ProgramPlace{app / "kelvoranth", ::getpid()});
        if (pid) started = *pid;
        return pid;
    };
    EXPECT_EQ(describe(restart_to_update(updater, false, apply_here)), "exit");
    ASSERT_GT(started, 0);
    int status = 0;
    // The marker is read only after the child has ended; without the wait the read could come
    // before the write.
    ASSERT_EQ(::waitpid(started, &status, 0), started);
    EXPECT_EQ(read_file(marker), "--updated");
    EXPECT_EQ(read_file(app / "kelvoranth"), new_program);
    EXPECT_EQ(read_file(app / "kelvoranth-window.so"), "new module");
    EXPECT_EQ(read_file(app / "kelvoranth-previous"), old_program);
    EXPECT_EQ(read_file(app / "kelvoranth-window-previous.so"), "old module");
    const fs::path fetched = updates() / "v2.2.2" / "Kelvoranth";
    EXPECT_EQ(read_file(fetched), new_program) << "the update folder keeps its copy";
    // Shows that the program's bytes came through the release's download address on the host.
    bool asked_program = false;
    for (const kv_test::Request& request : web.requests())
        asked_program |= request.path == "/corvulan/kelvoranth/releases/download/v2.2.2/Kelvoranth";
    EXPECT_TRUE(asked_program);
}

}  // namespace
}  // namespace kelvoranth::selfupdate
