/*
 * Checks how one file is picked from a list and how the result is named and written as JSON. Files
 * are built by hand with chosen clues and passed to decide_offer, so no archive or network is
 * involved. The clues decide first; if they leave a tie, the system markers in the file names are
 * weighed, and if that ties too the offer stays without a choice. Later tests check the texts
 * derived from such an offer.
 */
#include "download/offer_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvoranth::download {
namespace {

// The address and version are derived from the name, so each file carries a version of its own and
// a test can tell whether it reached the offer.
FileEntry file(std::string name, std::vector<Clue> clues = {}, bool extra = false) {
    FileEntry entry;
    entry.name = std::move(name);
    entry.url = "https://h/" + entry.name;
    entry.clues = std::move(clues);
    entry.extra = extra;
    entry.version = "v-" + entry.name;
    return entry;
}
Clue clue(CardMaker maker, ClueKind kind) { return {maker, kind, "d"}; }

struct OfferRow {
    const char* label;
    std::vector<FileEntry> files;
    std::optional<CardMaker> card_maker;
    std::optional<std::uint32_t> windows_build;
    // An index into files, empty when the decision is unsure.
    std::optional<std::uint64_t> chosen;
    ChoiceDecision decision;
};

TEST(DecideOffer, ChoiceAndDecision) {
    const auto three = std::vector{file("Game-nv.zip", {clue(CardMaker::nvidia, ClueKind::dll)}),
                                   file("Game-amd.zip", {clue(CardMaker::amd, ClueKind::name)}), file("Game-plain.zip")};
    // Both files lean to nvidia, but the second has one more clue and so the higher score.
    const auto twin_nvidia = [](ClueKind second) {
        return std::vector{file("Game-a.zip", {clue(CardMaker::nvidia, ClueKind::dll)}),
                           file("Game-b.zip", {clue(CardMaker::nvidia, ClueKind::dll), clue(CardMaker::nvidia, second)})};
    };
    // Without a matching card the file that leans to nobody is taken, index 2 of three. If the
    // files lean to different makers and no card is known, nothing is chosen. Extra files do not
    // compete, so a program beside its symbols is the only candidate. On build 19045 the win10
    // name wins, while on 22631 the win11 name and the unmarked one rank equally and the offer
    // stays unsure.
    const OfferRow rows[] = {
        {"amd card", three, CardMaker::amd, {}, 1, ChoiceDecision::matched},
        {"nobody leans to intel", three, CardMaker::intel, {}, 2, ChoiceDecision::neutral},
        {"no card maker", three, {}, {}, 2, ChoiceDecision::neutral},
        {"higher score wins", twin_nvidia(ClueKind::name), CardMaker::nvidia, {}, 1, ChoiceDecision::matched},
        {"equal scores, names rate alike",
         {file("Game-a.zip", {clue(CardMaker::nvidia, ClueKind::dll)}),
          file("Game-b.zip", {clue(CardMaker::nvidia, ClueKind::dll)})},
         CardMaker::nvidia,
         {},
         std::nullopt,
         ChoiceDecision::unsure},
        {"equal scores, the system rating decides",
         {file("Game.zip", {clue(CardMaker::nvidia, ClueKind::dll)}),
          file("Game-win64.zip", {clue(CardMaker::nvidia, ClueKind::dll)})},
         CardMaker::nvidia,
         {},
         1,
         ChoiceDecision::system},
        {"program and its symbols", {file("Game.exe"), file("Game-symbols.zip", {}, true)}, {}, {}, 0, ChoiceDecision::only},
        {"every file extra", {file("a.zip", {}, true), file("b.zip", {}, true)}, {}, {}, std::nullopt, ChoiceDecision::unsure},
        {"different leanings, no card maker",
         {file("n.zip", {clue(CardMaker::nvidia, ClueKind::dll)}), file("a.zip", {clue(CardMaker::amd, ClueKind::dll)})},
         {},
         {},
         std::nullopt,
         ChoiceDecision::unsure},
        {"windows 10 marker on windows 10", {file("Game.zip"), file("Game-win10.zip")}, {}, 19045, 1, ChoiceDecision::system},
        {"windows 11 shares the best version rank",
         {file("Game-x64.zip"), file("Game-win11-x64.zip")},
         {},
         22631,
         std::nullopt,
         ChoiceDecision::unsure},
    };
    for (const OfferRow& row : rows) {
        SCOPED_TRACE(row.label);
        const DownloadOffer offer =
            decide_offer(row.files, {.card_maker = row.card_maker, .windows_build = row.windows_build});
        EXPECT_EQ(offer.chosen, row.chosen);
        EXPECT_EQ(offer.decision, row.decision);
    }
}

// Follows the offer's own name and version through three cases: taken from the chosen file, given
// from outside, and left over when nothing is chosen.
TEST(DecideOffer, LeaningsNameVersionAndJson) {
    FileEntry tie = file("Game-1.2.zip", {clue(CardMaker::nvidia, ClueKind::name), clue(CardMaker::amd, ClueKind::key)});
    // Clears the version set by the helper, so the JSON must show null for the offer and for the
    // file.
    tie.version = std::nullopt;
    DownloadOffer offer = decide_offer({tie}, {.host = "example.test", .link = "https://example.test/g"});
    EXPECT_EQ(offer.files[0].leans, std::nullopt);  // equal positive scores lean to nobody
    // Only the ending is removed; the dot inside 1.2 stays.
    EXPECT_EQ(offer.name, "Game-1.2");
    EXPECT_EQ(offer.version, std::nullopt);
    EXPECT_EQ(
        resolved_link_text(offer),
        R"({"kind":"download","name":"Game-1.2","version":null,"host":"example.test","link":"https://example.test/g",)"
        R"("files":[{"key":null,"name":"Game-1.2.zip","url":"https://h/Game-1.2.zip","size":null,"sha256":null,)"
        R"("format":"zip","version":null,"extra":false,"clues":[{"vendor":"nvidia","kind":"name","detail":"d"},)"
        R"({"vendor":"amd","kind":"key","detail":"d"}],"leans":null}],"chosen":0,"decision":"only","vendor":null})");
    EXPECT_EQ(resolved_link_text(GitRepositoryLink{}), R"({"kind":"git"})");

    // A given name and version are used even though these two files are alike and neither is
    // chosen.
    offer = decide_offer({file("a.zip"), file("b.zip")}, {.given_name = "Named", .given_version = "7"});
    EXPECT_EQ(offer.name, "Named");
    EXPECT_EQ(offer.version, "7");
    offer = decide_offer({file("First.v2.zip", {}, true), file("b.zip", {}, true)}, {});
    EXPECT_EQ(offer.name, "First.v2");  // no choice: the first file's name
    // Both files have a version, but without a choice neither may speak for the offer.
    EXPECT_EQ(offer.version, std::nullopt);
    const std::string text = resolved_link_text(offer);
    EXPECT_NE(text.find(R"("chosen":null,"decision":"unsure","vendor":null})"), std::string::npos) << text;

    EXPECT_EQ(offer_name("Game"), "Game");
    // When the whole name is an ending nothing remains, and the result is empty text.
    EXPECT_EQ(offer_name(".zip"), "");
}

// A file without a version is labelled by the first 12 digits of its digest. A shorter digest is
// used whole, so "abc" stays "abc", and with neither there is no label at all.
TEST(DownloadVersionLabel, VersionElseDigestPrefix) {
    FileEntry entry = file("a.zip");
    entry.version = "2.0";
    EXPECT_EQ(download_version_label(entry), "2.0");
    entry.version = std::nullopt;
    entry.sha256 = std::string(64, 'c');
    EXPECT_EQ(download_version_label(entry), std::string(12, 'c'));
    entry.sha256 = "abc";
    EXPECT_EQ(download_version_label(entry), "abc");
    entry.sha256 = std::nullopt;
    EXPECT_EQ(download_version_label(entry), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::download
