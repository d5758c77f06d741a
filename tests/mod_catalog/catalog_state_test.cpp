// The catalogue's caches against a real loopback host and real cache files:
// the first answer while both documents load, the answer once they are in,
// the conditional refresh after a restart, the offline and newer states, the
// refresh timing after a failure, and a body that cannot be stored.
#include "mods/catalog/catalog_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "catalog_fixture.h"
#include "records/replace_file.h"

namespace kelvoranth::mod_catalog::testing {
namespace {

using kv_test::Reply;
namespace fs = std::filesystem;

// Runtimes with an empty name; entries named beta, Alpha, alpha in that
// order, one of them installed, one with a source, and a number.
constexpr std::string_view index_body =
    R"({"schema":1,"generated":"2026-01-02T03:04:05Z",)"
    R"("runtimes":[{"id":"quastel","name":"","repos":["https://github.com/Owner/Quastel"],"kinds":{"quastel-dll":{}}}],)"
    R"("mods":[{"id":"b","name":"beta","kind":"quastel-dll","files":[{"url":"https://h/Beta.dll"}]},)"
    R"({"id":"A1","name":"Alpha","kind":"quastel-dll","source":"https://github.com/dana/fast-saves"},)"
    R"(5,{"id":"a2","name":"alpha","kind":"quastel-dll"}]})";

// Graded B and A rows, and entries whose repositories are already listed:
// a runtime's, a catalogue row's, a project's, and the runtime's again with
// other letter case (shown).
constexpr std::string_view feed_body =
    R"({"schema_version":1,"generated_at":"2026-01-01","entries":[)"
    R"({"id":"zed","name":"Zed","status":"verified","trust":"B","targets":["pc"],"kind":"mod"},)"
    R"({"id":"yak","name":"yak","status":"verified","trust":"A","targets":["pc"],"kind":"mod"},)"
    R"({"id":"dup-runtime","name":"R","status":"verified","trust":"A","targets":["pc"],"kind":"mod","repo":"https://github.com/Owner/Quastel"},)"
    R"({"id":"dup-row","name":"S","status":"verified","trust":"A","targets":["pc"],"kind":"mod","repo":"dana/fast-saves"},)"
    R"({"id":"dup-project","name":"P","status":"verified","trust":"A","targets":["pc"],"kind":"mod","repo":"https://github.com/me/game.git"},)"
    R"({"id":"case-differs","name":"Q","status":"verified","trust":"C","targets":["pc-port"],"kind":"mod","repo":"https://github.com/owner/quastel"},)"
    R"("not an entry"]})";

// Index rows come first, sorted by name without regard to letter case: Alpha, alpha, beta. Feed
// rows follow by grade, A before B before C, which is why `case-differs`, named Q, ends up behind
// Zed. The three `dup-` entries, the number and the string give no row.
constexpr std::string_view all_rows = "A1 a2 b yak zed case-differs";

std::string file_text(const fs::path& file) { return records::read_whole_file(file).value_or("(missing)"); }

class CatalogState : public CatalogFixture {
protected:
    void SetUp() override {
        // Written in lower case while the index's address ends in `Beta.dll`, so row `b` counts as
        // installed only if letter case is ignored.
        installed_names = {"beta.dll"};
        // The feed names this repository with `.git` at the end; `dup-project` drops out because
        // both forms come to the same slug.
        project_repos = {"https://github.com/me/game"};
    }
    void serve_documents() {
        // The first request gets the document with its tag, the second a 304 without a body, so a
        // second refresh succeeds only if the first document was kept.
        host->script(std::string(index_path), {Reply{200, {{"ETag", "W/\"i1\""}}, std::string(index_body)}, Reply{304}});
        host->script(std::string(feed_path), {Reply{200, {{"ETag", "\"f1\""}}, std::string(feed_body)}, Reply{304}});
    }
};

TEST_F(CatalogState, FirstAnswerIsLoadingThenReadyWithSortedRowsAndFourFiles) {
    serve_documents();
    // Held, so the asks below meet both fetches under way, however fast the
    // loopback answers.
    host->hold_answers();
    // With the answers held, this ask can report nothing but the fetches it has just started: no
    // rows, no time, and no failure yet.
    const CatalogView first = ask();
    EXPECT_EQ(first.status, "loading");
    EXPECT_TRUE(first.fetching);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(first.generated, std::nullopt);
    EXPECT_TRUE(first.runtimes.empty());
    EXPECT_TRUE(first.mods.empty());
    EXPECT_EQ(first.repo, "https://github.com/corvulan/Qvn-mods");
    EXPECT_EQ(first.contribute, "https://github.com/corvulan/Qvn-mods/blob/main/CONTRIBUTING.md");
    // A second request, forced or not, starts nothing while both run.
    EXPECT_TRUE(ask().fetching);
    EXPECT_TRUE(ask(true).fetching);

    host->let_answers_go();
    const CatalogView ready = settle();
    // One thread per document. The three asks above, the forced one included, added none.
    EXPECT_EQ(*starts, 2);
    EXPECT_EQ(ready.status, "ready");
    EXPECT_FALSE(ready.failed);
    EXPECT_EQ(ready.generated, "2026-01-02T03:04:05Z");
    EXPECT_EQ(row_ids(ready), all_rows);
    ASSERT_EQ(ready.runtimes.size(), 1U);
    // The runtime's name is empty in the index, so its id takes the place.
    EXPECT_EQ(ready.runtimes[0].name, "quastel");
    // The third row is `b`, matched through the file name at the end of its address.
    EXPECT_TRUE(ready.mods[2].installed);
    EXPECT_EQ(requests_for(index_path).size(), 1U);
    EXPECT_EQ(requests_for(feed_path).size(), 1U);

    EXPECT_EQ(file_text(folder() / "index.json"), index_body);
    EXPECT_EQ(file_text(folder() / "feed.json"), feed_body);
    // The tag is kept exactly as sent, weak prefix and quotes included, since it goes back to the
    // host unchanged. The time is the manual clock's start, as nothing has moved it yet.
    EXPECT_EQ(file_text(folder() / "index.meta.json"), R"({"etag":"W/\"i1\"","checked":1700000000})");
    EXPECT_EQ(file_text(folder() / "feed.meta.json"), R"({"etag":"\"f1\"","checked":1700000000})");
}

TEST_F(CatalogState, AfterARestartARefreshAsksWithTheStoredTagsAndKeepsTheDocumentsOn304) {
    serve_documents();
    (void)settle();
    // The new caches share the old folder, so whatever they know at the next ask was read from the
    // files.
    drop_caches();
    // Moves the time so that the check after the restart can be told from the first one:
    // 1700000000 + 60.
    clock.advance(std::chrono::seconds(60));

    // From the files at once; the refresh the player asked for runs behind.
    const CatalogView loaded = ask(true);
    EXPECT_EQ(loaded.status, "ready");
    EXPECT_TRUE(loaded.fetching);
    EXPECT_EQ(row_ids(loaded), all_rows);

    const CatalogView refreshed = settle();
    EXPECT_FALSE(refreshed.failed);
    EXPECT_EQ(row_ids(refreshed), all_rows);
    // An assertion that stops the test, because the lines below index the second request.
    ASSERT_EQ(requests_for(index_path).size(), 2U);
    EXPECT_EQ(requests_for(index_path)[1].headers.at("if-none-match"), "W/\"i1\"");
    EXPECT_EQ(requests_for(feed_path)[1].headers.at("if-none-match"), "\"f1\"");
    // A 304 renews the time of the check and keeps the tag, although no body came with it.
    EXPECT_EQ(file_text(folder() / "index.meta.json"), R"({"etag":"W/\"i1\"","checked":1700000060})");

    // The next automatic refresh comes an hour after that check.
    clock.advance(std::chrono::seconds(3599));
    // 3599 seconds after the check the documents still count as fresh; at 3600 the next ask starts
    // a refresh without being forced.
    EXPECT_FALSE(ask().fetching);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(ask().fetching);
}

TEST_F(CatalogState, WithoutFilesAndNoHostItIsOfflineAndRetriesFiveMinutesLater) {
    stop_host();
    const CatalogView offline = settle();
    EXPECT_EQ(offline.status, "offline");
    EXPECT_TRUE(offline.failed);
    EXPECT_FALSE(offline.fetching);
    EXPECT_EQ(*starts, 2);
    // A failed check is stored 3300 seconds in the past: 1700000000 - 3300 = 1699996700. The
    // ordinary one-hour rule then falls due at 1700000300, five minutes from now, with no separate
    // retry time in the file.
    EXPECT_EQ(file_text(folder() / "index.meta.json"), R"({"etag":null,"checked":1699996700})");

    clock.advance(std::chrono::seconds(299));
    EXPECT_FALSE(ask().fetching);
    EXPECT_EQ(*starts, 2);
    clock.advance(std::chrono::seconds(1));
    const CatalogView retry = ask();
    EXPECT_TRUE(retry.fetching);
    // With nothing cached, a running retry turns "offline" back into "loading".
    EXPECT_EQ(retry.status, "loading");
    EXPECT_EQ(*starts, 4);
}

// The index has a readable schema of 2, and that outweighs the feed's failure in the status. The
// refused body must not reach the disk, where the next start would load it.
TEST_F(CatalogState, ANewerIndexWithTheFeedFailingAsksForAnUpdate) {
    host->script(std::string(index_path), {Reply{200, {}, R"({"schema":2,"mods":[]})"}});
    host->script(std::string(feed_path), {Reply{500}});
    const CatalogView view = settle();
    EXPECT_EQ(view.status, "newer");
    EXPECT_TRUE(view.failed);
    EXPECT_FALSE(fs::exists(folder() / "index.json"));
}

TEST_F(CatalogState, TheIndexStaysShownWhenTheFeedFailsOrARefreshBringsSomethingUnreadable) {
    // The second body starts with a byte order mark, which the reader refuses even though the JSON
    // after it is valid.
    host->script(std::string(index_path), {Reply{200, {{"ETag", "\"i1\""}}, std::string(index_body)},
                                           Reply{200, {{"ETag", "\"i2\""}}, "\xEF\xBB\xBF{\"schema\":1}"}});
    host->script(std::string(feed_path), {Reply{404}});
    const CatalogView first = settle();
    EXPECT_EQ(first.status, "ready");
    EXPECT_TRUE(first.failed);
    EXPECT_EQ(row_ids(first), "A1 a2 b");

    // The refresh has to be forced: the feed's failed check is not due again for 300 seconds and
    // the clock stands still, so `settle` alone would fetch nothing.
    const CatalogView second = [&] {
        (void)ask(true);
        return settle();
    }();
    EXPECT_EQ(second.status, "ready");
    EXPECT_TRUE(second.failed);
    EXPECT_EQ(row_ids(second), "A1 a2 b");
    EXPECT_EQ(file_text(folder() / "index.json"), index_body);
    // The tag stays `i1` because it must describe the body on disk. Storing `i2` would let a later
    // 304 confirm a document that was never taken.
    EXPECT_EQ(file_text(folder() / "index.meta.json"), R"({"etag":"\"i1\"","checked":1699996700})");
}

TEST_F(CatalogState, ABodyThatCannotBeStoredLeavesNoTagOnDiskSoTheNextStartAsksForAll) {
    serve_documents();
    // A folder where the body file belongs: the file cannot be replaced.
    fs::create_directories(folder() / "index.json");
    // The download itself succeeds, so the rows are served from memory and only the stored tag
    // shows that the body is not on disk.
    const CatalogView view = settle();
    EXPECT_EQ(view.status, "ready");
    EXPECT_EQ(row_ids(view), all_rows);
    // With a tag but no body, the next start could be answered 304 and have nothing to show. The
    // time is not moved back, as the check did not fail.
    EXPECT_EQ(file_text(folder() / "index.meta.json"), R"({"etag":null,"checked":1700000000})");
    EXPECT_EQ(file_text(folder() / "feed.meta.json"), R"({"etag":"\"f1\"","checked":1700000000})");

    // The new caches find a tag for the feed but none for the index. The ask after this is forced
    // since no time has passed since the checks.
    drop_caches();
    (void)ask(true);
    (void)settle();
    ASSERT_EQ(requests_for(index_path).size(), 2U);
    EXPECT_FALSE(requests_for(index_path)[1].headers.contains("if-none-match"));
    EXPECT_EQ(requests_for(feed_path)[1].headers.at("if-none-match"), "\"f1\"");
}

TEST_F(CatalogState, AClockSetBackWaitsUntilAnHourPastTheCheckButARefreshStillRuns) {
    serve_documents();
    (void)settle();
    // The check now lies 7200 seconds in the future. Such a negative age counts as not yet due
    // rather than as expired.
    clock.advance(std::chrono::seconds(-7200));
    EXPECT_FALSE(ask().fetching);
    // Ends 3599 seconds past the check, one short of the hour; the forced ask below does not look
    // at the age.
    clock.advance(std::chrono::seconds(7200 + 3599));
    EXPECT_FALSE(ask().fetching);
    EXPECT_TRUE(ask(true).fetching);
}

TEST_F(CatalogState, TheFeedsTimeStandsWhenTheIndexHasNone) {
    // An index with no `generated` member is still valid, so the answer falls back to the feed's
    // `generated_at`. When both are present the index's time is shown, as the first test expects.
    host->script(std::string(index_path), {Reply{200, {}, R"({"schema":1})"}});
    host->script(std::string(feed_path), {Reply{200, {}, std::string(feed_body)}});
    EXPECT_EQ(settle().generated, "2026-01-01");
}

TEST_F(CatalogState, CacheFilesLoadOnceAndATagWithoutItsDocumentIsDropped) {
    fs::create_directories(folder());
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the first ask reads them.
    std::ofstream(folder() / "index.json") << "{\"schema\":1,\"mods\":[{\"id\":\"x\",\"name\":\"X\",\"kind\":\"k\"}]}";
    std::ofstream(folder() / "index.meta.json") << R"({"etag":"\"i0\"","checked":1700000000})";
    std::ofstream(folder() / "feed.json") << R"({"schema_version":2})";
    std::ofstream(folder() / "feed.meta.json") << R"({"etag":"\"f0\"","checked":1700000000})";
    host->script(std::string(feed_path), {Reply{500}});

    // Forced because the stored checks carry the clock's present time and would not be due. The
    // row comes from the file while the refresh is still to finish.
    const CatalogView view = ask(true);
    EXPECT_EQ(view.status, "ready");
    EXPECT_EQ(row_ids(view), "x");
    (void)settle();
    EXPECT_EQ(requests_for(index_path)[0].headers.at("if-none-match"), "\"i0\"");
    // The feed file has version 2 and is refused on loading, so its tag goes too: a 304 to `f0`
    // would leave the cache without a document.
    EXPECT_FALSE(requests_for(feed_path)[0].headers.contains("if-none-match"));
    // The refused feed file stays on disk as it was.
    EXPECT_EQ(file_text(folder() / "feed.json"), R"({"schema_version":2})");
}

TEST_F(CatalogState, ARefreshWhoseThreadCannotStartCountsAsAFailedCheck) {
    // Replaces the fixture's starter with one that reports an error and never runs the body, so
    // `starts` does not move here.
    catalog.emplace([](std::function<void()>) -> std::expected<void, std::string> {
        return std::unexpected("Resource temporarily unavailable");
    });
    // A single ask is enough: the failed start is recorded within the call, and no thread is left
    // that would raise the signal.
    const CatalogView view = ask();
    EXPECT_FALSE(view.fetching);
    EXPECT_TRUE(view.failed);
    EXPECT_EQ(view.status, "offline");
    EXPECT_EQ(file_text(folder() / "feed.meta.json"), R"({"etag":null,"checked":1699996700})");
    EXPECT_TRUE(host->requests().empty());
}

}  // namespace
}  // namespace kelvoranth::mod_catalog::testing
