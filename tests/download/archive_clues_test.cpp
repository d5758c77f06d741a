// Card-maker clues of ZIP archives that the tests write with libzip, read in
// place from a host on 127.0.0.1 that answers byte ranges.

#include "download/archive_clues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "download/download_agent.h"
#include "download/system_resolver.h"
#include "net/net_env.h"
#include "support/loopback_http.h"
#include "zip/range_host.h"
#include "zip/zip_maker.h"

namespace kelvoranth::answers {
// GoogleTest finds PrintTo through the namespace of the printed type, so it is declared there. The
// body stands in card_clues_test.cpp: both tests must be linked into one program, and a second
// body here would clash with it.
void PrintTo(const ProbeClue& clue, std::ostream* out);
}  // namespace kelvoranth::answers

namespace kelvoranth::download {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Optional;

Clue clue(CardMaker vendor, ClueKind kind, std::string detail) {
    return Clue{.vendor = vendor, .kind = kind, .detail = std::move(detail)};
}

class ArchiveOnTheWeb : public ::testing::Test {
protected:
    // Proxy variables from the surrounding environment would send requests for the local host
    // elsewhere, so they are hidden while the fixture lives.
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::RangeHost host;

    // Serves the bytes at `path` and inspects them through ranged requests, with the length given
    // up front. The result has three meanings: no value when the archive cannot be read, an empty
    // list when it holds no clues, and otherwise the clues.
    std::optional<std::vector<Clue>> inspect(const std::string& path, const std::string& bytes) {
        host.serve(path, bytes);
        zip::RangedRemoteFile file(host.url(path), zip::fetch_with(std::make_shared<const net::http::Agent>()),
                                   bytes.size());
        return inspect_zip_archive(file);
    }
};

TEST_F(ArchiveOnTheWeb, ThreeBuildsOneForEachCaseOfTheDownloadPage) {
    const std::string game = kv_test::noise(40'000);
    const auto nvidia_build = inspect("/Game-A.zip", kv_test::zip_bytes({{"Game/game.exe", game, true},
                                                                         {"Game/nvngx_dlss.dll", "dll"},
                                                                         {"Game/readme.txt", "Have fun."}}));
    // The folder entry and the program inside it both point to AMD/, yet only one clue is
    // expected.
    const auto amd_build = inspect("/Game-B.zip", kv_test::zip_bytes({{"AMD/"}, {"AMD/game.exe", game, true}}));
    const auto plain_build =
        inspect("/Game-C.zip", kv_test::zip_bytes({{"game.exe", game, true}, {"README.md", "Just a game."}}));

    EXPECT_THAT(nvidia_build, Optional(ElementsAre(clue(CardMaker::nvidia, ClueKind::dll, "nvngx_dlss.dll"))));
    EXPECT_THAT(amd_build, Optional(ElementsAre(clue(CardMaker::amd, ClueKind::name, "AMD/"))));
    EXPECT_THAT(plain_build, Optional(IsEmpty()));
    // Read in place: every request asked for a range.
    EXPECT_THAT(host.ranges(), Each(Not(IsEmpty())));
}

TEST_F(ArchiveOnTheWeb, NotesAreReadInPlaceWithinTheirLimits) {
    // Ten quiet notes come first in the directory; the eleventh is never read.
    std::vector<kv_test::ZipItem> eleven;
    // These ten use up the limit on notes. The eleventh names Radeon, which would give an AMD text
    // clue if it were read, so the empty list proves the limit.
    for (int n = 0; n < 10; ++n) eleven.push_back({"note" + std::to_string(n) + ".md", "nothing to see"});
    eleven.push_back({"note10.md", "for Radeon cards"});
    EXPECT_THAT(inspect("/eleven.zip", kv_test::zip_bytes(eleven)), Optional(IsEmpty()));

    // Over 1 MiB: not read, while the entry list still tells.
    const std::string big_note = "GeForce " + kv_test::noise(2 << 20);
    // The note begins with "GeForce", so reading even its first bytes would add an NVIDIA clue. At
    // 2 MiB of noise plus 8 bytes it is over the limit, and the AMD/ folder alone is left to tell.
    EXPECT_THAT(inspect("/big.zip", kv_test::zip_bytes({{"AMD/game.exe", "x"}, {"README.txt", big_note, true}})),
                Optional(ElementsAre(clue(CardMaker::amd, ClueKind::name, "AMD/"))));

    // A note that is not UTF-8 is passed over; the next is still read.
    EXPECT_THAT(inspect("/mixed.zip", kv_test::zip_bytes({{"README.md", "GeForce \xff\xfe"},
                                                          {"Game/Cargo.toml", "[features]\nxess = []\n"}})),
                Optional(ElementsAre(clue(CardMaker::intel, ClueKind::cargo, "xess"))));

    // AMD comes first although "Intel Arc" stands earlier in the note: the order follows the word
    // checks, not the text.
    EXPECT_THAT(
        inspect("/notes.zip", kv_test::zip_bytes({{"Game/README.md", "Tested on an Intel Arc card and RDNA 3."}})),
        Optional(
            ElementsAre(clue(CardMaker::amd, ClueKind::text, "rdna"), clue(CardMaker::intel, ClueKind::text, "arc"))));
}

TEST_F(ArchiveOnTheWeb, NoArchiveGivesNoneAndAnEmptyOneNoClues) {
    // The page mentions RTX, but text outside a ZIP archive is not searched, so the answer is no
    // value instead of a clue.
    EXPECT_EQ(inspect("/page.zip", "<html><body>Not found, but here is a page about RTX cards.</body></html>"),
              std::nullopt);
    // A ZIP end record with no comment takes 22 bytes, 4 of signature and 18 of fields. Zeros
    // there mean no entries, which is a valid archive and therefore an empty list.
    const std::string end_record_only = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_THAT(inspect("/empty.zip", end_record_only), Optional(IsEmpty()));
}

TEST(ArchiveOnAServerWithoutRanges, GivesNone) {
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::LoopbackHttp host;
    const std::string bytes = kv_test::zip_bytes({{"Game/nvngx_dlss.dll", "dll"}});
    // The host answers 200 with the whole body. Although it contains an NVIDIA library, a full
    // answer to a range request is not accepted as the range.
    host.script("/Game.zip", {{.status = 200, .body = bytes}});
    zip::RangedRemoteFile file(host.url("/Game.zip"), zip::fetch_with(std::make_shared<const net::http::Agent>()),
                               bytes.size());
    EXPECT_EQ(inspect_zip_archive(file), std::nullopt);
}

TEST(ArchiveThroughTheDownloadAgent, IsReadThroughTheProxyAndRefusedWhenPrivate) {
    platform::EnvOverride clean{testing::without_proxy_variables()};
    // Every lookup fails, so the first read can only succeed if the agent leaves the host name to
    // the proxy.
    SystemResolverOverride no_lookups{[](const std::string& name) -> std::expected<std::vector<std::string>, std::string> {
        return std::unexpected("no such name: " + name);
    }};
    kv_test::RangeHost host;
    const std::string bytes = kv_test::zip_bytes({{"AMD/"}, {"AMD/game.exe", "x"}});
    // A name only the host, as the proxy, knows; and the host itself, direct.
    host.serve("http://builds.example.test/Game-B.zip", bytes);
    host.serve("/Game-B.zip", bytes);
    // Set before the agent is made, so the proxy is already in the environment whenever the agent
    // looks for it.
    platform::EnvOverride proxy{{{"HTTP_PROXY", host.url("")}}};
    const auto agent = std::make_shared<const DownloadAgent>(download_agent());
    const zip::RangeFetch through_agent = [agent](const net::http::Request& request) { return agent->fetch(request); };

    zip::RangedRemoteFile remote("http://builds.example.test/Game-B.zip", through_agent, bytes.size());
    EXPECT_THAT(inspect_zip_archive(remote), Optional(ElementsAre(clue(CardMaker::amd, ClueKind::name, "AMD/"))));
    // The small archive arrives in a single request, from byte 0 to its last byte at size minus
    // one.
    EXPECT_THAT(host.ranges(), ElementsAre("bytes=0-" + std::to_string(bytes.size() - 1)));

    zip::RangedRemoteFile direct(host.url("/Game-B.zip"), through_agent, bytes.size());
    // Opens the archive directly because inspect_zip_archive gives no value on failure, which
    // would hide the reason checked below.
    const auto refused = zip::RemoteArchive::open(direct);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("private network address"));
    // Still the one range from the proxied read: the refusal came before any ranged request
    // reached the host.
    EXPECT_EQ(host.ranges().size(), 1u);
}

}  // namespace
}  // namespace kelvoranth::download
