// One Agility SDK version fetched from a TLS loopback host laid out as NuGet's
// flat-container feed, serving packages the tests write with libzip; the
// entry reader over damaged archives, the GET over bad answers and the
// checked write over real folders.
#include "diagnose/agility/package_fetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnose/pe_builder.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"
#include "zip/zip_maker.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;
using kv_test::LoopbackHttp;
using kv_test::read_text;
using kv_test::put_u32;
using kv_test::Reply;
using kv_test::sha256_hex;
using kv_test::ZipItem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Exercises the whole path of an Agility SDK fetch: the GET from the feed, the reading of entries
// from the package, the digest checks, the write into the D3D12 folder and the record beside it.
// The fixture owns the loopback host, the temporary folders, the log lines and the bytes of the
// two DLLs; its helpers derive package, expected digests and context from those same bytes, so
// they agree unless a test makes them differ. A test scripts the host's answer first, then
// fetches, then looks at the outcome, the log and the folders. Later parts test the entry reader,
// the GET, the version list and the checked write separately.
constexpr std::string_view fetched_version = "1.614.1";
// The version stands in the path twice, as a folder and in the file name, and both must agree with
// fetched_version; otherwise the host has nothing scripted for the request.
const std::string package_route =
    "/v3-flatcontainer/microsoft.direct3d.d3d12/1.614.1/microsoft.direct3d.d3d12.1.614.1.nupkg";
const std::string index_path = "/v3-flatcontainer/microsoft.direct3d.d3d12/index.json";

// Only entries under this x64 folder count as the package's files; rows below put the same DLL in
// an arm64 folder and at the archive's top to show it.
std::string in_package(std::string_view name) { return "build/native/bin/x64/" + std::string(name); }

Reply bytes_reply(std::string body) { return Reply{.body = std::move(body)}; }

// The feed host and the launcher's Agility cache: a D3D12 folder inside the
// record folder, as the placement lays them out.
class AgilityFetch : public ::testing::Test {
protected:
    LoopbackHttp host{kv_test::Tls{}};
    kelvoranth::testing::TempDir temp;
    // Default initialisers run in declaration order, so temp must come before cache and cache
    // before d3d12.
    fs::path cache = temp.path() / "agility";
    fs::path d3d12 = cache / "D3D12";
    // Collects what the fetch logs through the callback in context(). Tests that loop over rows
    // clear it for each row.
    std::vector<std::string> lines;
    // Bytes that do not compress, as a DLL's mostly do not.
    std::string core = kv_test::noise(4096, 1);
    // Another seed than the core's gives other bytes and so another digest, which lets a mix-up of
    // the two files show.
    std::string layers = kv_test::noise(2048, 2);

    // Creates the cache folder too, as the parent of D3D12; the package record is written there.
    void SetUp() override { fs::create_directories(d3d12); }

    // The host's own authorities are handed over with the address, because its certificate is
    // accepted only through that list; the GET test empties it to provoke a refusal.
    [[nodiscard]] FeedAccess feed() const { return {host.url("/v3-flatcontainer/"), host.trusted_authorities()}; }
    [[nodiscard]] std::string address() const { return host.url(package_route); }

    // Extra items come after the two DLLs, so a test can add entries without disturbing the files
    // that are expected.
    [[nodiscard]] std::string package(std::vector<ZipItem> extra = {}) const {
        std::vector<ZipItem> items{{in_package("D3D12Core.dll"), core}, {in_package("d3d12SDKLayers.dll"), layers}};
        items.insert(items.end(), extra.begin(), extra.end());
        return kv_test::zip_bytes(items);
    }
    // Serves both as what a fetch is asked for and as what it should report as written, since each
    // file lists exactly the digest of its own bytes.
    [[nodiscard]] AgilityFileSet release_set() const {
        return {AgilityFile{"D3D12Core.dll", {sha256_hex(core)}},
                AgilityFile{"d3d12SDKLayers.dll", {sha256_hex(layers)}}};
    }
    // The braces fill the context by position: the log, the accepted core digests, the expected
    // files, the target folder, the record folder and the feed. The log callback captures the
    // fixture, so a context must not outlive its test.
    [[nodiscard]] AgilityFetchContext context(AgilityFileSet expected) {
        return {[this](std::string_view line) { lines.emplace_back(line); },
                {sha256_hex(core)},
                std::move(expected),
                d3d12,
                cache,
                feed()};
    }
    // Repeats the log sentence for a file that passed, with its full path and the digest of the
    // given bytes.
    [[nodiscard]] std::string checked_line(std::string_view name, std::string_view bytes) const {
        return "checked " + (d3d12 / name).string() + " (" + sha256_hex(bytes) + ")";
    }
};

TEST_F(AgilityFetch, WritesTheFilesOverAnOlderCoreAndRecordsThePackage) {
    // The fetch must replace a file that is already there, not only fill an empty folder.
    kv_test::write_text(d3d12 / "D3D12Core.dll", "an older D3D12Core.dll");
    host.script(package_route, {bytes_reply(package())});

    const FetchOutcome outcome = fetch_agility_sdk(context(release_set()), fetched_version);

    const auto* fetched = std::get_if<FetchedAgility>(&outcome);
    // Stops the test here if the outcome is another alternative, since the next lines use the
    // pointer.
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->folder, d3d12);
    EXPECT_EQ(fetched->written, release_set());
    EXPECT_EQ(read_text(d3d12 / "D3D12Core.dll"), core);
    EXPECT_EQ(read_text(d3d12 / "d3d12SDKLayers.dll"), layers);
    EXPECT_THAT(kv_test::names_in(d3d12), ElementsAre("D3D12Core.dll", "d3d12SDKLayers.dll"));  // no .part left
    // The record holds the core's digest on one line and the version on the next, and lies beside
    // D3D12, not in it.
    EXPECT_EQ(read_text(cache / "package.txt"), sha256_hex(core) + "\n1.614.1\n");
    EXPECT_THAT(lines, ElementsAre("Trying Microsoft's 1.614.1 package.",
                                   "Microsoft's 1.614.1 holds the project's D3D12Core.dll.",
                                   checked_line("D3D12Core.dll", core), checked_line("d3d12SDKLayers.dll", layers)));
    const std::vector<kv_test::Request> requests = host.requests();
    // A single request: the version is given, so the feed's index is not asked for, and the
    // package is downloaded once.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, package_route);
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Kelvoranth/2.2.1");
}

// Any one accepted digest will do; an entry without digests takes the file
// as it is; the written set carries the digest each file has; files of the
// package that nobody expects stay out of the folder.
TEST_F(AgilityFetch, TakesAnyAcceptedDigestAndRecordsTheOneWritten) {
    host.script(package_route, {bytes_reply(package({{in_package("dxil.dll"), "not expected"}}))});
    // The foreign digest stands first in both lists, so looking at the first entry alone would
    // refuse the package.
    const std::string other = sha256_hex("another release's core");
    AgilityFetchContext fetch =
        context({AgilityFile{"D3D12Core.dll", {other, sha256_hex(core)}}, AgilityFile{"d3d12SDKLayers.dll", {}}});
    // The digests that identify the version are held apart from those of the expected files, so
    // both places have to accept the core.
    fetch.core_digests = {other, sha256_hex(core)};

    const FetchOutcome outcome = fetch_agility_sdk(fetch, fetched_version);

    const auto* fetched = std::get_if<FetchedAgility>(&outcome);
    ASSERT_NE(fetched, nullptr);
    // The set asked for had two digests for the core and none for the layers, yet the written set
    // has exactly one for each, taken from the bytes themselves.
    EXPECT_EQ(fetched->written, release_set());
    EXPECT_THAT(kv_test::names_in(d3d12), ElementsAre("D3D12Core.dll", "d3d12SDKLayers.dll"));
}

// Each of these sends the placement on to the next version, with nothing
// written and nothing logged beyond the attempt (and a download's refusal).
TEST_F(AgilityFetch, GoesOnToTheNextVersionWhenThePackageIsNotTheProjects) {
    struct Row {
        std::string_view name;
        std::optional<Reply> reply;  // none: the feed has no such version (404)
        std::vector<std::string> core_digests;
    };
    const std::vector<std::string> accepted{sha256_hex(core)};
    // The rows fail at successive points: no answer, an answer that is no archive, a core with a
    // foreign digest, no core at the expected path, and a correct core that an empty digest list
    // does not accept. For the core an empty list means "none", unlike an expected file's empty
    // list, which takes any bytes.
    const std::vector<Row> rows{
        {"a version the feed lacks", std::nullopt, accepted},
        {"an HTML page instead of a package",
         Reply{.headers = {{"Content-Type", "text/html"}}, .body = "<!DOCTYPE html><p>Not here</p>"}, accepted},
        {"another release's core",
         bytes_reply(kv_test::zip_bytes(
             {{in_package("D3D12Core.dll"), "other core"}, {in_package("d3d12SDKLayers.dll"), layers}})),
         accepted},
        {"a package without a core", bytes_reply(kv_test::zip_bytes({{in_package("d3d12SDKLayers.dll"), layers}})),
         accepted},
        {"a core in another folder", bytes_reply(kv_test::zip_bytes({{"build/native/bin/arm64/D3D12Core.dll", core}})),
         accepted},
        {"no core digest accepted", bytes_reply(package()), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lines.clear();
        // Scripting the route anew replaces the row before; with an empty list the host answers
        // 404.
        host.script(package_route, row.reply ? std::vector<Reply>{*row.reply} : std::vector<Reply>{});
        AgilityFetchContext fetch = context(release_set());
        fetch.core_digests = row.core_digests;

        const FetchOutcome outcome = fetch_agility_sdk(fetch, fetched_version);

        EXPECT_TRUE(std::holds_alternative<NotThisVersion>(outcome));
        std::vector<std::string> logged{"Trying Microsoft's 1.614.1 package."};
        // Only a failed download adds a line of its own. A wrong or unreadable package is passed
        // over silently, because trying the next version is the normal course.
        if (!row.reply) logged.push_back("Could not download " + address() + ": HTTP 404");
        EXPECT_EQ(lines, logged);
        // Finding D3D12 alone proves that no package.txt was recorded for a version that was not
        // used.
        EXPECT_THAT(kv_test::names_in(cache), ElementsAre("D3D12"));
        EXPECT_THAT(kv_test::names_in(d3d12), IsEmpty());
    }
}

// The right version with a file that cannot be taken: every expected file is
// checked before the first is written, so the older core stays in place.
TEST_F(AgilityFetch, RefusesThePackageBeforeWritingAnyFile) {
    struct Row {
        std::string_view name;
        AgilityFileSet expected;
        std::string message;
    };
    AgilityFileSet with_extra = release_set();
    // Without digests any content would do, so only the file's absence from the package can cause
    // the refusal.
    with_extra.push_back(AgilityFile{"d3d12Extra.dll", {}});
    AgilityFileSet climbing = release_set();
    climbing.push_back(AgilityFile{"../escape.dll", {}});
    // In the layers row the trailing true makes a known digest compulsory; without it an empty
    // list would let the file through, as in the test of accepted digests above.
    const std::vector<Row> rows{
        {"an expected file the package lacks", with_extra, "Microsoft's 1.614.1 has no d3d12Extra.dll."},
        {"a layers DLL whose digest nobody knows",
         {AgilityFile{"D3D12Core.dll", {sha256_hex(core)}}, AgilityFile{"d3d12SDKLayers.dll", {}, true}},
         "The launcher cannot check Microsoft's 1.614.1 d3d12SDKLayers.dll yet, so it was not used."},
        // The package does hold that entry: the name alone must keep it out.
        {"a name that climbs out of the folder", climbing, "Microsoft's 1.614.1 has no ../escape.dll."},
    };
    // Scripted once for the whole loop: the host gives this same answer to the request of each
    // row.
    host.script(package_route, {bytes_reply(package({{in_package("../escape.dll"), "outside"}}))});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lines.clear();
        // Put back for each row, so the check at the end of a row does not depend on what the row
        // before did.
        kv_test::write_text(d3d12 / "D3D12Core.dll", "an older D3D12Core.dll");

        const FetchOutcome outcome = fetch_agility_sdk(context(row.expected), fetched_version);

        const auto* failed = std::get_if<FetchFailed>(&outcome);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->message, row.message);
        // The second line shows that the version was already recognised by its core; the refusal
        // therefore ends the fetch instead of sending it on to another version.
        EXPECT_THAT(lines, ElementsAre("Trying Microsoft's 1.614.1 package.",
                                       "Microsoft's 1.614.1 holds the project's D3D12Core.dll."));
        EXPECT_THAT(kv_test::names_in(d3d12), ElementsAre("D3D12Core.dll"));
        EXPECT_EQ(read_text(d3d12 / "D3D12Core.dll"), "an older D3D12Core.dll");
        EXPECT_THAT(kv_test::names_in(cache), ElementsAre("D3D12"));
    }
}

// The project's core settles the version: another file of another digest is
// named in the log and taken as Microsoft ships it.
TEST_F(AgilityFetch, TakesAnotherFileOfAnotherDigestAndSaysSo) {
    host.script(package_route, {bytes_reply(package())});
    // Two wanted digests make the log sentence join them with "or", in the order of the list.
    const std::string wanted_a = sha256_hex("layers a");
    const std::string wanted_b = sha256_hex("layers b");
    const AgilityFileSet expected{AgilityFile{"D3D12Core.dll", {sha256_hex(core)}},
                                  AgilityFile{"d3d12SDKLayers.dll", {wanted_a, wanted_b}}};

    const FetchOutcome outcome = fetch_agility_sdk(context(expected), fetched_version);

    const auto* fetched = std::get_if<FetchedAgility>(&outcome);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->written, release_set()) << "the digests of the files written";
    EXPECT_EQ(read_text(d3d12 / "d3d12SDKLayers.dll"), layers);
    // Files are handled in the order of the expected set, and the note about the differing digest
    // comes just before that file's own checked line.
    EXPECT_THAT(lines, ElementsAre("Trying Microsoft's 1.614.1 package.",
                                   "Microsoft's 1.614.1 holds the project's D3D12Core.dll.",
                                   checked_line("D3D12Core.dll", core),
                                   "Microsoft's 1.614.1 d3d12SDKLayers.dll is " + sha256_hex(layers) + ", not " +
                                       wanted_a + " or " + wanted_b + ".",
                                   checked_line("d3d12SDKLayers.dll", layers)));
}

// Failures once the files are checked: the write, the record and the final
// check of the folder each end the fetch with their own sentence.
TEST_F(AgilityFetch, FailsWhenTheCheckedFilesCannotBeKept) {
    struct Row {
        std::string_view name;
        // Runs after the folders are set up again and the context is built, so it can put an
        // obstacle on disk or redirect one of the context's folders.
        std::function<void(AgilityFetchContext&)> arrange;
        // A function and not a string, so the sentence is put together only when the row is
        // compared.
        std::function<std::string()> message;
    };
    // The first row puts a folder where the temporary file belongs, so opening it for writing
    // fails with the system's "Is a directory". The second leaves the target folder usable and
    // takes away only the place of the record. The third lets the files be written and fails at
    // the last check, which wants the folder's exact name.
    const std::vector<Row> rows{
        {"the temporary file cannot be written",
         [&](AgilityFetchContext&) { fs::create_directories(d3d12 / "D3D12Core.part"); },
         [&] { return "Could not write " + (d3d12 / "D3D12Core.part").string() + ": Is a directory"; }},
        {"the record folder is missing",
         [&](AgilityFetchContext& fetch) { fetch.record_folder = temp.path() / "missing"; },
         [] { return std::string("Could not record the package: No such file or directory"); }},
        {"the folder is not named D3D12",
         [&](AgilityFetchContext& fetch) {
             // On a case-sensitive file system this is a second folder beside D3D12, differing
             // from it only in case.
             fetch.target_folder = cache / "d3d12";
             fs::create_directories(fetch.target_folder);
         },
         [] { return std::string("The downloaded D3D12 Agility SDK files did not pass the check."); }},
    };
    host.script(package_route, {bytes_reply(package())});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the obstacle of the row before; the folder named D3D12Core.part would otherwise
        // make the later rows fail for the wrong reason.
        fs::remove_all(cache);
        fs::create_directories(d3d12);
        AgilityFetchContext fetch = context(release_set());
        row.arrange(fetch);

        const FetchOutcome outcome = fetch_agility_sdk(fetch, fetched_version);

        const auto* failed = std::get_if<FetchFailed>(&outcome);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->message, row.message());
    }
}

// ---- The entry reader ------------------------------------------------------

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // ZIP numbers are little-endian, so byte i is shifted by 8 * i: 50 4B 01 02 reads as
    // 0x02014B50. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

// A one-entry archive with one field of the entry changed alike in its local
// header and in the central directory, as a damaged or forged file has it.
// Offsets: the CRC-32 at 14 (local) and 16 (central), the uncompressed size
// at 22 and 24.
enum class Field : std::size_t { crc = 14, uncompressed_size = 22 };

// Both copies are changed alike so that the reader cannot refuse the archive merely because its
// headers disagree; it has to notice that the data does not fit the field.
std::string with_field(std::string zip, Field field, const std::function<std::uint32_t(std::uint32_t)>& change) {
    const std::size_t local = static_cast<std::size_t>(field);
    // A central record has one more two-byte field ahead of these than a local header, so each
    // offset moves by 2: the CRC-32 from 14 to 16, the size from 22 to 24. The signature search
    // finds where the record starts.
    const std::size_t central = zip.find("PK\x01\x02") + local + 2;
    // With a data descriptor the local header may hold zeros and the real values follow the data;
    // changing the header would then not test what the row says.
    EXPECT_EQ(u32_at(zip, local), u32_at(zip, central)) << "libzip wrote a data descriptor";
    const std::uint32_t changed = change(u32_at(zip, local));
    put_u32(zip, local, changed);
    put_u32(zip, central, changed);
    return zip;
}

TEST(ZipEntryReader, GivesOnlyWholeUndamagedEntries) {
    // 20,000 equal letters compress well, and the last seven characters give the data a tail that
    // a cut would lose.
    const std::string compressible = std::string(20'000, 'A') + "the end";
    const std::string core_name = in_package("D3D12Core.dll");
    const std::string deflated = kv_test::zip_bytes({{core_name, compressible}});
    // The third member of the item asks for storing without compression, so that both ways of
    // reading an entry are covered.
    const std::string stored = kv_test::zip_bytes({{core_name, compressible, true}});
    // Flipping one bit yields a different CRC-32 whatever the real value is.
    const auto flip_crc = [](std::uint32_t crc) { return crc ^ 1U; };
    // The text is 20,007 bytes long, so the declared size becomes 20,000 and the data runs on past
    // it by exactly "the end".
    const auto shorter = [](std::uint32_t size) { return size - 7; };
    struct Row {
        std::string_view name;
        std::string package;
        std::optional<std::string> entry;
    };
    // An empty entry gives an empty string, which must stay distinct from nullopt, the answer for
    // anything missing or damaged. Names are matched by exact case and full path. In the last row
    // the entry declares 4,294,967,280 bytes while its data inflates to 20,007, so the declared
    // size must not be taken at its word.
    const std::vector<Row> rows{
        {"a deflated entry", deflated, compressible},
        {"a stored entry", stored, compressible},
        {"an empty entry", kv_test::zip_bytes({{core_name, ""}}), ""},
        {"a name of another case", kv_test::zip_bytes({{in_package("d3d12core.dll"), compressible}}), std::nullopt},
        {"the file at the archive's top", kv_test::zip_bytes({{"D3D12Core.dll", compressible}}), std::nullopt},
        {"not an archive", "<!DOCTYPE html>", std::nullopt},
        {"no bytes", "", std::nullopt},
        {"an archive cut in half", deflated.substr(0, deflated.size() / 2), std::nullopt},
        {"a deflated entry with a CRC-32 that differs", with_field(deflated, Field::crc, flip_crc), std::nullopt},
        {"a stored entry with a CRC-32 that differs", with_field(stored, Field::crc, flip_crc), std::nullopt},
        {"deflated data beyond the declared size", with_field(deflated, Field::uncompressed_size, shorter), std::nullopt},
        {"stored data beyond the declared size", with_field(stored, Field::uncompressed_size, shorter), std::nullopt},
        {"an entry declaring 4 GiB",
         with_field(deflated, Field::uncompressed_size, [](std::uint32_t) { return 0xFFFFFFF0U; }), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The caller passes the bare file name and the reader adds the x64 folder, which is why a
        // DLL at the archive's top is not found.
        EXPECT_EQ(extract_zip_entry_checked(row.package, "D3D12Core.dll"), row.entry);
    }
}

// ---- The GET ---------------------------------------------------------------

TEST_F(AgilityFetch, GetsWholeBodiesAndNamesEachFailure) {
    constexpr std::uint64_t mib = 1024 * 1024;
    struct Row {
        std::string_view name;
        std::vector<Reply> replies;
        // Rows that do not test the limit keep the regular one, so the small limits appear only
        // where they matter.
        std::uint64_t cap = answer_cap;
        bool trusts_host = true;
        std::optional<std::string> body = std::nullopt;
        // An error ending in ": " is compared only as a beginning, because the rest is the HTTP
        // client's wording; any other must match in full.
        std::string error = {};  // the whole sentence, or its start after "…: " for the client's own words
    };
    const std::string path = "/v3-flatcontainer/file";
    const std::string url = host.url(path);
    // Scripted once outside the loop, since only the redirect row is led there.
    host.script("/elsewhere", {bytes_reply("moved here")});
    // The limit is inclusive: 1,048,576 bytes pass and 1,048,577 do not. The sentence names it as
    // "1 MiB" or, for a small limit such as 11, in bytes; "twelve bytes" is 12 characters long and
    // so just over. A refusal by status or certificate reads "Could not download", while trouble
    // with the body reads "Could not read".
    const std::vector<Row> rows{
        {.name = "a body of exactly the cap",
         .replies = {bytes_reply(std::string(mib, 'x'))},
         .cap = mib,
         .body = std::string(mib, 'x')},
        {.name = "a body one byte over the cap",
         .replies = {bytes_reply(std::string(mib + 1, 'x'))},
         .cap = mib,
         .error = "Could not read " + url + ": the answer is larger than 1 MiB."},
        {.name = "a small cap in bytes",
         .replies = {bytes_reply("twelve bytes")},
         .cap = 11,
         .error = "Could not read " + url + ": the answer is larger than 11 bytes."},
        // Announces 600 MB, sends a few bytes and hangs up.
        {.name = "a body cut short",
         .replies = {Reply{.body = "the start", .announced_length = 600'000'000}},
         .error = "Could not read " + url + ": "},
        {.name = "a refusal", .replies = {Reply{.status = 500}}, .error = "Could not download " + url + ": HTTP 500"},
        {.name = "a redirect",
         .replies = {Reply{.status = 302, .headers = {{"Location", "/elsewhere"}}}},
         .body = "moved here"},
        {.name = "a host whose certificate is not trusted",
         .replies = {bytes_reply("secret")},
         .trusts_host = false,
         .error = "Could not download " + url + ": "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.script(path, row.replies);
        FeedAccess access = feed();
        // With no authority left the host's certificate cannot be verified, so the body scripted
        // for this row must never reach the caller.
        if (!row.trusts_host) access.trusted_authorities.clear();

        const std::expected<std::string, std::string> got = http_get(access, url, row.cap);

        if (row.body) {
            EXPECT_EQ(got, *row.body);
        } else if (row.error.ends_with(": ")) {
            ASSERT_FALSE(got.has_value());
            EXPECT_THAT(got.error(), StartsWith(row.error));
            // The sentence must not end at the colon; some reason has to follow it.
            EXPECT_GT(got.error().size(), row.error.size());  // the client's words follow
        } else {
            EXPECT_EQ(got, std::unexpected(row.error));
        }
    }
}

TEST_F(AgilityFetch, ListsTheFeedsVersionStringsInItsOrder) {
    struct Row {
        std::string_view name;
        std::optional<Reply> reply;  // none: 404
        // Left empty together with error, it means that an empty list is expected as a success, as
        // for JSON without a usable "versions" array.
        std::vector<std::string> versions = {};
        std::string error = {};  // the sentence, or its start when it ends in ": "
    };
    const auto json = [](std::string body) {
        return Reply{.headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
    };
    // Values that are not strings are left out and the remaining strings keep their order; the
    // nested ["1.615.1"] is dropped whole, not unpacked. JSON of an unexpected shape gives an
    // empty list, while text that is not JSON, or a failed download, gives an error.
    const std::vector<Row> rows{
        {"the feed's list",
         json(R"({"versions": ["1.608.3", "1.614.1", "1.700.10-preview"]})"),
         {"1.608.3", "1.614.1", "1.700.10-preview"}},
        {"other values among them",
         json(R"({"versions": [614, "1.614.1", null, ["1.615.1"], "1.608.3"]})"),
         {"1.614.1", "1.608.3"}},
        {"no versions key", json(R"({"count": 2})")},
        {"versions that are no list", json(R"({"versions": "1.614.1"})")},
        {"a list at the top", json(R"(["1.614.1"])")},
        {"not JSON", json("<html>busy</html>"), {}, "NuGet's version list is not JSON: "},
        {"no list on the feed", std::nullopt, {}, "Could not download " + host.url(index_path) + ": HTTP 404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.script(index_path, row.reply ? std::vector<Reply>{*row.reply} : std::vector<Reply>{});

        const auto got = feed_versions(feed());

        // An empty error marks a row that must succeed, so this test comes first; an expected
        // empty list is compared like any other.
        if (row.error.empty()) {
            EXPECT_EQ(got, row.versions);
        } else if (row.error.ends_with(": ")) {
            ASSERT_FALSE(got.has_value());
            EXPECT_THAT(got.error(), StartsWith(row.error));
            EXPECT_GT(got.error().size(), row.error.size());
        } else {
            EXPECT_EQ(got, std::unexpected(row.error));
        }
    }
    // The list was asked for at index.json under the feed's address, which ends in a slash.
    EXPECT_EQ(host.requests().back().path, index_path);
}

// ---- The checked write -----------------------------------------------------

TEST(CheckedWrite, WritesNothingWhenTheBytesAreNotTheExpectedOnes) {
    const kelvoranth::testing::TempDir temp;
    std::vector<std::string> lines;
    const fs::path destination = temp.path() / "D3D12Core.dll";

    const auto written = write_verified_file(destination, "these bytes", sha256_hex("other bytes"),
                                             [&](std::string_view line) { lines.emplace_back(line); });

    // The sentence names the digest found first and the one wanted second.
    EXPECT_EQ(written, std::unexpected(destination.string() + " did not pass the hash check (" +
                                       sha256_hex("these bytes") + ", wanted " + sha256_hex("other bytes") + ")."));
    // The digest is compared before anything touches the disk, so not even a temporary file is
    // there.
    EXPECT_THAT(kv_test::names_in(temp.path()), IsEmpty());
    EXPECT_THAT(lines, IsEmpty());
}

// A folder in the destination's place makes the rename fail, which leaves the
// temporary file where it was written.
TEST(CheckedWrite, WritesThroughAPartFileBesideTheDestination) {
    struct Row {
        std::string_view name;
        std::string_view temporary;
    };
    // The temporary name replaces an extension, so D3D12Core.dll becomes D3D12Core.part; a name
    // without one, such as LICENSE, has ".part" added.
    for (const Row& row : {Row{"D3D12Core.dll", "D3D12Core.part"}, Row{"LICENSE", "LICENSE.part"}}) {
        SCOPED_TRACE(row.name);
        const kelvoranth::testing::TempDir temp;
        std::vector<std::string> lines;
        const fs::path destination = temp.path() / row.name;
        // Writing a file below the destination path turns the destination itself into a folder
        // that is not empty, which a rename cannot replace with a file.
        kv_test::write_text(destination / "held", "a folder in the way");

        const auto written = write_verified_file(destination, "the bytes", sha256_hex("the bytes"),
                                                 [&](std::string_view line) { lines.emplace_back(line); });

        ASSERT_FALSE(written.has_value());
        EXPECT_THAT(written.error(), StartsWith("Could not place " + destination.string() + ": "));
        // The leftover file holds the complete bytes, which shows that they were written in full
        // before the rename was tried.
        EXPECT_EQ(read_text(temp.path() / row.temporary), "the bytes");
        // The "checked" line belongs to a file that is in place, so a failed rename logs nothing.
        EXPECT_THAT(lines, IsEmpty());
    }
}

}  // namespace
}  // namespace kelvoranth::diagnose::agility
