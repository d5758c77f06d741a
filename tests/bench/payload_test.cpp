// The payload of a kept session, member by member: every clamp, replacement
// and null of the member rules, the order in which members bound each other,
// and the memory peaks bounded by the totals, also by the stand-ins for
// totals that were not recorded.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bench/bench.h"
#include "bench_test_support.h"
#include "support/row_name.h"

namespace kelvoranth::bench {
namespace {

using testing_support::at_path;
using testing_support::full_session;
using testing_support::private_values;

// The payload's compact text, read back: the wire form is what is checked.
json::Value payload_tree(const records::SessionRecord& session, bool log = false) {
    // Failures come back as string values because gtest's ASSERT macros need a function returning
    // void; the caller prints the tree when a member is not found.
    const auto split = run_from_session(session);
    if (!split) return json::Value("NO RUN");
    const std::string text =
        answers::share_record_value(build_payload(split->first, split->second, "owner/game", log, private_values));
    // Text that cannot be parsed is carried inside the returned value, so the message of the
    // failing row shows what was written.
    auto tree = json::parse_text(text);
    return tree ? std::move(*tree) : json::Value("UNREADABLE " + text);
}

// One row of the table. The change is applied to a fresh full session, and the expected text is
// compared as compact JSON, so "70.0" pins the number format as well as the value and "null" means
// a member that is present and null.
struct PayloadCase {
    std::string name;
    std::function<void(records::SessionRecord&)> change;
    std::vector<std::pair<std::string, std::string>> expected;  // path, compact JSON
};

class PayloadTable : public ::testing::TestWithParam<PayloadCase> {};

// Each row runs the whole way from session to payload to text to parsed tree, so a row may change
// one field and look at another one that it bounds. List in a row each member whose change
// matters, since others are not compared.
TEST_P(PayloadTable, WritesTheMembersAsTheRulesSay) {
    records::SessionRecord session = full_session();
    GetParam().change(session);
    const json::Value tree = payload_tree(session);
    for (const auto& [path, expected] : GetParam().expected) {
        // The pointer leads into the tree, which therefore has to stay alive for the whole loop.
        const json::Value* member = at_path(tree, path);
        // Stops the row before the null pointer is used below. A member written as null still has
        // a value here, so this tells an absent member from a null one.
        ASSERT_NE(member, nullptr) << path << " missing in " << json::to_text(tree);
        EXPECT_EQ(json::to_text(*member), expected) << path;
    }
}

// Shorthands for the rows below. Both dereference an optional, so a row may use them only while
// the session still has that part; full_session sets both, and the rows that reset one do not
// touch it afterwards.
records::FpsStats& fps(records::SessionRecord& s) { return *s.fps; }
records::Telemetry& tel(records::SessionRecord& s) { return *s.tel; }

// 94 letters, 2 spaces and 24 letters put the cut at 96 right after the spaces. Trimming after the
// cut then leaves 94 letters, which is what the row expects; trimming only before it would leave
// 96 characters.
const std::string long_ascii_gpu = std::string(94, 'g') + "  " + std::string(24, 'x');  // 120 characters
// The count is in pieces, not bytes, so one letter of several bytes can be repeated whole. The
// two-byte letter 120 times gives 240 bytes, and the row expects 96 letters, or 192 bytes, to
// remain.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// 23 entries for a limit of 16. The blank one is dropped without using up a place: "my-problem-1",
// "--" and id0 to id13 make 16. Were the limit applied before dropping blanks, the list would end
// at id12 with 15 entries.
std::vector<std::string> many_ids() {
    std::vector<std::string> ids{"my problem/1", "   ", "!!"};
    for (int i = 0; i < 20; ++i) ids.push_back("id" + std::to_string(i));
    return ids;
}

// Rows change the full session, so figures a row does not set come from there: the first row's
// 72.5 is its average of 72.54 rounded. For bands, 1 1 1 scales to 33.33 each, the whole parts add
// up to 99, and the one point left goes to the first of the equal remainders, giving 34 33 33.
// With 2 1 the shares are 66.67 and 33.33, so the larger remainder takes the point and gives 67
// 33.
const PayloadCase payload_cases[] = {
    {"untouched session",
     [](auto&) {},
     {{"v", "1"},
      {"lv", R"("2.2.1")"},
      {"p", R"("owner/game")"},
      {"os", R"("windows")"},
      {"run", "null"},
      {"fps.avg", "72.5"},
      {"fps.med", "70.0"},
      {"mem.ram", "9.5"},
      {"cfg.scale", "1.0"},
      {"log", "false"}}},

    // Frame-rate statistics and the dips they bound.
    {"count 0 gives fps null and dips 3 null", [](auto& s) { fps(s).n = 0; }, {{"fps", "null"}, {"tel.dips", "null"}}},
    {"count 0 keeps dips 0",
     [](auto& s) {
         // With no frames the whole fps object is null and leaves no count to hold dips against. A
         // dips figure of 3 is then withdrawn, as the row before expects, while 0 is kept.
         fps(s).n = 0;
         tel(s).dips = 0;
     },
     {{"fps", "null"}, {"tel.dips", "0"}}},
    {"no fps at all", [](auto& s) { s.fps.reset(); }, {{"fps", "null"}, {"tel.dips", "null"}}},
    {"dips above the final n",
     [](auto& s) {
         // 15,000,000 dips fit the raw count of 20,000,000 but not the capped 10,000,000, so
         // comparing them with the raw count would not lower them.
         fps(s).n = 20'000'000;
         tel(s).dips = 15'000'000;
     },
     {{"fps.n", "10000000"}, {"tel.dips", "10000000"}}},

    // Bands: near 100 unchanged, others re-balanced by largest remainder.
    {"bands 50 30 20 unchanged",
     [](auto& s) { fps(s).bands = {50, 30, 20, 0, 0, 0}; },
     {{"fps.bands", "[50,30,20,0,0,0]"}}},
    {"bands summing to 101 unchanged",
     [](auto& s) { fps(s).bands = {60, 41, 0, 0, 0, 0}; },
     {{"fps.bands", "[60,41,0,0,0,0]"}}},
    {"bands 1 1 1", [](auto& s) { fps(s).bands = {1, 1, 1, 0, 0, 0}; }, {{"fps.bands", "[34,33,33,0,0,0]"}}},
    {"bands 2 1", [](auto& s) { fps(s).bands = {2, 1, 0, 0, 0, 0}; }, {{"fps.bands", "[67,33,0,0,0,0]"}}},
    {"short band list padded", [](auto& s) { fps(s).bands = {100}; }, {{"fps.bands", "[100,0,0,0,0,0]"}}},

    // Lows lowered in order: p5 to the median, then p1 to the final p5.
    {"p5 above med",
     [](auto& s) {
         // The order of the steps shows in p1: 45 is below the raw p5 of 50 and would stay if
         // compared with that. Since p5 first comes down to the median of 40, p1 has to follow it
         // to 40.
         fps(s).med = 40.0;
         fps(s).p5 = 50.0;
         fps(s).p1 = 45.0;
     },
     {{"fps.med", "40.0"}, {"fps.p5", "40.0"}, {"fps.p1", "40.0"}}},
    {"p1 above p5",
     [](auto& s) {
         // p5 is written as 30.0 after rounding, and p1 comes down from 35 to that written figure,
         // so the text never shows a p1 above its p5.
         fps(s).p5 = 30.04;
         fps(s).p1 = 35.0;
     },
     {{"fps.p5", "30.0"}, {"fps.p1", "30.0"}}},
    {"frame rates clamped",
     [](auto& s) {
         // All three figures exceed 1000 and are capped there, while p1 keeps its 45 because the
         // bounds only lower a figure that is too high. The next row uses 72.25, which binary
         // floating point holds exactly, so it is a true tie: rounding half to even would give
         // 72.2.
         fps(s).avg = 5000.0;
         fps(s).med = 1200.0;
         fps(s).p5 = 1100.0;
     },
     {{"fps.avg", "1000.0"}, {"fps.med", "1000.0"}, {"fps.p5", "1000.0"}, {"fps.p1", "45.0"}}},
    {"half rounds away from zero", [](auto& s) { fps(s).avg = 72.25; }, {{"fps.avg", "72.3"}}},

    // Reading interval: floored to 2 decimals, null when not above 0 or too long.
    {"iv 0.004", [](auto& s) { fps(s).iv = 0.004; }, {{"fps.iv", "null"}}},
    {"iv 1.239", [](auto& s) { fps(s).iv = 1.239; }, {{"fps.iv", "1.23"}}},
    {"iv 4000", [](auto& s) { fps(s).iv = 4000.0; }, {{"fps.iv", "null"}}},
    {"iv 3600", [](auto& s) { fps(s).iv = 3600.0; }, {{"fps.iv", "3600.0"}}},

    // The length L bounds the reading window and the first frame.
    {"window cut at L + 1",
     [](auto& s) {
         // The window may end one second past the length, so t0 goes from 400 to 301. t1 at 200 is
         // within that limit but may not lie before t0, so it is raised to 301 too.
         s.len = 300;
         fps(s).t0 = 400;
         fps(s).t1 = 200;
     },
     {{"len", "300"}, {"fps.t0", "301"}, {"fps.t1", "301"}}},
    {"t1 below t0 raised",
     [](auto& s) {
         // Both values are well within the session's 900 seconds, so only the order rule acts: t1
         // is lifted to t0, and t0 is not lowered.
         fps(s).t0 = 200;
         fps(s).t1 = 100;
     },
     {{"fps.t0", "200"}, {"fps.t1", "200"}}},
    {"length above a year",
     [](auto& s) {
         // A year is 365 times 86,400, or 31,536,000 seconds. t1 stops at that figure and not at
         // the length plus one, 31,536,001, so it has a year's limit of its own besides the one
         // from the length.
         s.len = 40'000'000;
         fps(s).t1 = 39'000'000;
     },
     {{"len", "31536000"}, {"fps.t1", "31536000"}}},
    {"ttff 500 in a 300 second session",
     [](auto& s) {
         // A first frame later than the session allows is written as null, not pulled back to the
         // limit as the reading window is.
         s.len = 300;
         tel(s).ttff = 500.0;
     },
     {{"tel.ttff", "null"}}},
    {"ttff at L + 1 kept",
     [](auto& s) {
         // 301.04 is above the limit of 301 but is written as 301.0 and kept. The limit therefore
         // has to be held against the rounded figure; testing the raw one would give null.
         s.len = 300;
         tel(s).ttff = 301.04;
     },
     {{"tel.ttff", "301.0"}}},
    {"shp above a day", [](auto& s) { tel(s).shp = 90'000.0; }, {{"tel.shp", "null"}}},
    {"counters capped",
     [](auto& s) {
         // Counters that are too large are lowered to their cap, unlike shp in the row before,
         // which turns null. The caps differ by member: 10,000,000 for pmade and 1,000 for devrm.
         tel(s).pmade = 20'000'000;
         tel(s).devrm = 5000;
     },
     {{"tel.pmade", "10000000"}, {"tel.devrm", "1000"}}},
    {"no telemetry",
     [](auto& s) { s.tel.reset(); },
     {{"tel",
       R"({"devrm":null,"dips":null,"mguard":null,"ploaded":null,"pmade":null,"prefused":null,"prej":null,"rv":null,"shp":null,"ttff":null})"}}},

    // Upscaler words.
    {"DLSS Quality", [](auto& s) { s.cfg.up = "DLSS Quality"; }, {{"cfg.up", R"("dlss-quality")"}}},
    {"(off)", [](auto& s) { s.cfg.up = "(off)"; }, {{"cfg.up", R"("off-")"}}},
    {"only punctuation", [](auto& s) { s.cfg.up = "?!-"; }, {{"cfg.up", "null"}}},
    {"scale clamped and rounded", [](auto& s) { s.cfg.scale = 3.0; }, {{"cfg.scale", "2.0"}}},
    {"scale rounded to 2 decimals", [](auto& s) { s.cfg.scale = 0.666; }, {{"cfg.scale", "0.67"}}},
    {"scale below a quarter", [](auto& s) { s.cfg.scale = 0.1; }, {{"cfg.scale", "0.25"}}},

    // Texts: blank ones, long ones, non-ASCII ones, private ones.
    {"osb of spaces", [](auto& s) { s.osb = "   "; }, {{"osb", "null"}}},
    {"gpu of spaces", [](auto& s) { s.gpu = "   "; }, {{"gpu", R"("unknown")"}}},
    {"no gpu or cpu",
     [](auto& s) {
         // gpu and cpu have a word for an absent text, so they are never null here; osb, two rows
         // up, becomes null when it is blank.
         s.gpu.reset();
         s.cpu.reset();
     },
     {{"gpu", R"("unknown")"}, {"cpu", R"("unknown")"}}},
    {"gpu of 120 characters", [](auto& s) { s.gpu = long_ascii_gpu; }, {{"gpu", "\"" + std::string(94, 'g') + "\""}}},
    {"gpu of 120 two-byte letters",
     [](auto& s) { s.gpu = repeated("\xC3\xA9", 120); },
     {{"gpu", "\"" + repeated("\xC3\xA9", 96) + "\""}}},
    {"private cpu text",
     [](auto& s) { s.cpu = "CPU of zyxwuser on kv-host"; },
     {{"cpu", R"("CPU of <private> on <private>")"}}},
    {"msav cut to 16", [](auto& s) { s.cfg.msav = "Light and then some more"; }, {{"cfg.msav", R"("Light and then s")"}}},

    // Known-problem ids.
    {"ids cleaned and capped at 16",
     [](auto& s) { s.diag->kp = many_ids(); },
     {{"diag.kp",
       R"(["my-problem-1","--","id0","id1","id2","id3","id4","id5","id6","id7","id8","id9","id10","id11","id12","id13"])"}}},
    {"no diagnosis", [](auto& s) { s.diag.reset(); }, {{"diag", R"({"agi":null,"fix":[],"kp":[],"sw":0})"}}},

    // The PC's totals and the peaks within them.
    {"ram and vram not recorded",
     [](auto& s) {
         s.ram.reset();
         s.vram.reset();
     },
     {{"ram", "1"}, {"vram", "0"}}},
    {"peak ram 40 on 16 GB",
     [](auto& s) {
         // The peak may exceed the total by some margin: 16 gives 24.0, which is 8 more. The full
         // session's 9.54 on 32 GB is under its bound and only gets rounded.
         s.ram = 16;
         s.mem.ram = 40.0;
     },
     {{"mem.ram", "24.0"}}},
    {"peak vram above the card",
     [](auto& s) {
         // The margin is much smaller for the card's memory: 8 gives 8.5, half a unit above the
         // total.
         s.vram = 8;
         s.mem.vram = 11.0;
     },
     {{"mem.vram", "8.5"}}},
    {"ram total above 4096", [](auto& s) { s.ram = 5000; }, {{"ram", "4096"}}},
    {"vram total above 256", [](auto& s) { s.vram = 300; }, {{"vram", "256"}}},
    {"ram not recorded, 12 GB peak",
     [](auto& s) {
         s.ram.reset();
         s.mem.ram = 12.0;
     },
     {{"ram", "1"}, {"mem.ram", "9.0"}}},
    {"vram not recorded, 6 GB peak",
     [](auto& s) {
         s.vram.reset();
         s.mem.vram = 6.0;
     },
     {{"vram", "0"}, {"mem.vram", "0.5"}}},
    {"negative peak", [](auto& s) { s.mem.ram = -1.0; }, {{"mem.ram", "null"}}},

    // Kinds: system, vendor, runner, exit.
    {"freebsd", [](auto& s) { s.os = "freebsd"; }, {{"os", R"("linux")"}}},
    {"runner on windows", [](auto& s) { s.run = "wine"; }, {{"run", "null"}}},
    {"runner Wine on macos",
     [](auto& s) {
         // The runner's name is matched with its case: "Wine" gives null where "wine" in the next
         // row is accepted. The system is macos in both, so the spelling alone decides.
         s.os = "macos";
         s.run = "Wine";
     },
     {{"run", "null"}}},
    {"runner wine on macos",
     [](auto& s) {
         // The same name gives null on windows, two rows up, so the system is part of the rule and
         // os has to be set along with run.
         s.os = "macos";
         s.run = "wine";
     },
     {{"run", R"("wine")"}}},
    {"vendor of another kind", [](auto& s) { s.gvend = "NVIDIA"; }, {{"gvend", R"("other")"}}},
    {"exit unknown", [](auto& s) { s.exit = records::ExitKind::unknown; }, {{"exit", R"("unknown")"}}},
    {"switch count capped", [](auto& s) { s.diag->sw = 5000; }, {{"diag.sw", "1000"}}},
};

// The last argument supplies the test names. gtest wants them unique within the suite, so give a
// new row a name of its own.
INSTANTIATE_TEST_SUITE_P(Members, PayloadTable, ::testing::ValuesIn(payload_cases), kv_test::RowName{});

TEST(PayloadSession, NoBuildIdGivesNoRun) {
    records::SessionRecord session = full_session();
    session.b.reset();
    EXPECT_FALSE(run_from_session(session));
}

// Works on the raw text because parsing drops the white space and loses the order: the table's row
// without telemetry prints the keys of tel sorted, while the text itself begins tel with rv.
TEST(PayloadSession, CompactTextKeepsTheMemberOrderAndWritesNulls) {
    records::SessionRecord session = full_session();
    session.fps.reset();
    session.tel.reset();
    const auto split = run_from_session(session);
    ASSERT_TRUE(split);
    const std::string text =
        answers::share_record_value(build_payload(split->first, split->second, "owner/game", true, private_values));
    // Tracks whether the position is inside a string, since spaces are allowed there, as in the
    // name of the gpu, but nowhere else.
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (in_string && text[i] == '\\') {
            // Skips the escaped character, so that an escaped quote does not count as the end of
            // the string.
            ++i;
        } else if (text[i] == '"') {
            in_string = !in_string;
        } else if (!in_string) {
            EXPECT_EQ(std::string_view(" \t\r\n").find(text[i]), std::string_view::npos) << i;
        }
    }
    // The quotes are part of each search text, so "ram" cannot match inside "vram". The entries
    // for fps, tel and log include a value as well, to check that null and true are written in
    // place.
    const std::vector<std::string_view> order{"\"v\"",
                                              "\"lv\"",
                                              "\"p\"",
                                              "\"b\"",
                                              "\"os\"",
                                              "\"osb\"",
                                              "\"run\"",
                                              "\"gpu\"",
                                              "\"gvend\"",
                                              "\"drv\"",
                                              "\"vram\"",
                                              "\"ram\"",
                                              "\"cpu\"",
                                              "\"cfg\"",
                                              "\"fps\":null",
                                              "\"len\"",
                                              "\"exit\"",
                                              "\"mem\"",
                                              "\"tel\":{\"rv\":null",
                                              "\"diag\"",
                                              "\"log\":true"};
    // Each search starts where the one before matched, so a member that moved ahead of its
    // predecessor is not found. If the top-level ram were gone, the search would land on the one
    // inside mem, and cpu would then fail.
    std::size_t last = 0;
    for (const std::string_view key : order) {
        const std::size_t at = text.find(key, last);
        ASSERT_NE(at, std::string::npos) << key << " after position " << last << " in " << text;
        last = at;
    }
}

// The flag says whether the project is listed. A listed name is only lowercased, while an unlisted
// one is replaced by "h:" and 16 hex digits, 18 characters in all.
TEST(PayloadReferences, ListedNamesStayPlainAndOthersAreSaltedHashes) {
    EXPECT_EQ(project_ref("Owner/Repo", true), "owner/repo");
    EXPECT_EQ(project_ref("Owner/Repo.x_y-z", true), "owner/repo.x_y-z");
    const std::string custom = project_ref("Owner/Repo", false);
    EXPECT_TRUE(custom.starts_with("h:") && custom.size() == 18) << custom;
    // The search starts at 2 to skip the prefix; finding nothing means the rest is lowercase hex.
    EXPECT_EQ(custom.find_first_not_of("0123456789abcdef", 2), std::string::npos) << custom;
    // SHA-256 of the salt and "owner/repo": the host groups unlisted projects by it.
    EXPECT_EQ(custom, "h:c28394e97040c553");
    // Being listed is not enough: a name with a third part, a full link or a name with a space is
    // hashed even with the flag set.
    EXPECT_TRUE(project_ref("Owner/Repo/extra", true).starts_with("h:"));
    EXPECT_TRUE(project_ref("https://github.com/Owner/Repo", true).starts_with("h:"));
    EXPECT_TRUE(project_ref("Owner/Re po", true).starts_with("h:"));
}

// Spellings of one link must give one hash, or the same project would be split into several
// groups.
TEST(PayloadReferences, LinksDifferingInTrailingSlashGitOrCaseAreOneProject) {
    const std::string base = project_ref("https://example.org/Owner/Repo", false);
    // Taken together these need repeated stripping: "repo.git/" shows its suffix only once the
    // slash is gone, and the fourth one carries two suffixes and outer spaces.
    for (const char* same : {"https://example.org/Owner/Repo/", "https://example.org/Owner/Repo.git",
                             "https://example.org/owner/repo.git/", "  HTTPS://EXAMPLE.ORG/OWNER/REPO.git.git  ",
                             "https://example.org/Owner/Repo///"})
        EXPECT_EQ(project_ref(same, false), base) << same;
    // Case is ignored for the link as a whole but not for the suffix. ".GIT" stays part of the
    // name, so the suffix has to be taken off before lowercasing; the other way round both links
    // would match.
    EXPECT_NE(project_ref("https://example.org/Owner/Repo.GIT", false), base);
    EXPECT_NE(project_ref("https://example.org/Owner/Repo2", false), base);
}

TEST(PayloadTexts, CutCountsCharactersAndTrimsAfterCutting) {
    // Outer spaces go before the cut as well, or the two characters kept here would both be
    // spaces.
    EXPECT_EQ(cut_text("  abc  ", 2), "ab");
    // The cut at 3 leaves "ab" and one space, and the second trim removes it.
    EXPECT_EQ(cut_text("ab  cd", 3), "ab");
    EXPECT_EQ(cut_text("\xE3\x80\x80x\xE3\x80\x80", 5), "x");  // ideographic spaces are white space
    // Each symbol takes four bytes; a limit of 1 keeps one whole symbol, so the count is neither
    // in bytes nor able to split a character.
    EXPECT_EQ(cut_text("\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE", 1), "\xF0\x9F\x8E\xAE");
    // A text with nothing left after trimming is treated like one that was never recorded: both
    // give no value.
    EXPECT_EQ(clean_text(std::string(" \t "), private_values, 10), std::nullopt);
    EXPECT_EQ(clean_text(std::nullopt, private_values, 10), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::bench
