// The problem report and the diagnostic summary as texts: golden files for a
// fixture project, the body search that keeps links within 2,000 characters,
// the title cut, the project link rule, the switch lines and the log windows.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "diagnose/report.h"
#include "net/url.h"
#include "support/temp_dir.h"

namespace {

using namespace kelvoranth::reports;
using Strings = std::vector<std::string>;

// The host comes in as a parameter of problem_report, so both links start with this address, and
// one test below can pass a broken address instead.
const ReportSite site{"https://github.com"};

// Binary mode keeps line ends as stored, so a golden file is compared byte for byte. A file that
// can't be opened gives an empty string, which shows up as a failed comparison, not as an
// exception.
std::string fixture_text(std::string_view name) {
    std::ifstream in(std::filesystem::path(KV_FIXTURES_DIR) / "reports" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Numbering starts at 1, so the last line carries the count itself. The log window test relies on
// this to work out which lines it should see.
Strings numbered_lines(std::size_t count, std::string_view stem = "line ") {
    Strings lines;
    for (std::size_t i = 1; i <= count; ++i) lines.push_back(std::string(stem) + std::to_string(i));
    return lines;
}

// A link's query read back as a browser form would: title and body.
std::pair<std::string, std::string> title_and_body(const std::string& link) {
    // Each way to fail gives two empty strings: a link that doesn't parse, one without a query, or
    // a query that isn't exactly title followed by body. Callers compare the title first, so such
    // a failure is seen there.
    const auto url = kelvoranth::net::parse_url(link);
    if (!url || !url->query()) return {};
    const auto pairs = kelvoranth::net::parse_form(*url->query());
    if (pairs.size() != 2 || pairs[0].name != "title" || pairs[1].name != "body") return {};
    return {pairs[0].value, pairs[1].value};
}

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. For "é",
// bytes C3 A9, C3 & C0 is C0 and counts, while A9 & C0 is 80 and does not, so the result is 1.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Everything before the log heading. Without a heading find gives npos, and the whole text comes
// back.
std::string head_of(const std::string& text) { return text.substr(0, text.find("## Log (last ")); }

// An owner and name of 39 + 1 + 100 = 140 characters. The body search is measured against this
// length, not against the short "o/game" of the cases, so the chosen body doesn't hang on how long
// the project's own name is.
const std::string probe = std::string(39, 'o') + "/" + std::string(100, 'n');

// Tied to reports/report.md: a change to a value here that reaches the report needs the same
// change in the golden file.
ProblemReportInput fixture_report_input() {
    ProblemReportInput input;
    input.memory_gb = 15.9;
    input.gpu_names = {"NVIDIA GeForce RTX 4070", "Intel(R) UHD Graphics 770"};
    input.private_values = {"/home/tester"};
    input.cpu = "13th Gen Intel(R) Core(TM) i7-13700K";
    input.project_name = "Quastel Demo";
    input.repo = "corvulan/quastel-demo";
    input.stage = "Build failed: cargo exited with 101";
    // The lines carry terminal colour codes, and the first holds the path listed in
    // private_values, so the golden file also fixes what the report makes of both.
    input.log_lines = {"\x1b[1;32m   Compiling\x1b[0m quastel-demo v0.3.0 (/home/tester/ws/repos/corvulan_quastel-demo)",
                       "\x1b[31merror[E0425]\x1b[0m: cannot find value `frame` in this scope",
                       "ERROR: cargo exited with 101"};
    return input;
}

TEST(ReportGolden, FixtureProjectReportAndSummary) {
    const ProblemReport report = problem_report(fixture_report_input(), site);
    EXPECT_EQ(report.title, "Quastel Demo: Build failed: cargo exited with 101");
    EXPECT_EQ(report.text, fixture_text("report.md"));
    const auto [title, body] = title_and_body(report.launcher_url);
    EXPECT_EQ(title, report.title);
    EXPECT_EQ(body, report.text) << "a short report travels whole";
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(report.build_url);
    EXPECT_TRUE(report.build_url->starts_with("https://github.com/corvulan/quastel-demo/issues/new?title="));
    // The launcher's link goes to the launcher's own repository, whatever the project's is. The
    // query is form encoded: a space becomes "+" and the colon "%3A".
    EXPECT_TRUE(
        report.launcher_url.starts_with("https://github.com/corvulan/kelvoranth/issues/new?title=Quastel+Demo%3A+"));

    DiagnosticSummaryInput summary;
    summary.version = "2.2.1";
    summary.project_name = "Quastel Demo";
    summary.project_folder = "corvulan_quastel-demo";
    summary.commit = "4f1c2a9e0b7d3c5a8e6f1b2d4c6a8e0f2b4d6c8a";
    // Each line matches a kind of row in the SummarySwitchLines table: a plain value, the
    // launcher's own mark, a path as value and a name without a known prefix.
    summary.switches = "QUASTEL_RENDER_SCALE=0.75\nZOVK_LAUNCHER=1\nZOVK_SHADER_CACHE=/home/tester/cache\nPATH=/usr/bin";
    // The second GPU has no memory size, so the golden file covers a graphics line with and
    // without one.
    summary.gpus = {{"NVIDIA GeForce RTX 4070", kelvoranth::records::GpuVendorKind::NVIDIA, 12.0},
                    {"Intel(R) UHD Graphics 770", kelvoranth::records::GpuVendorKind::Intel, std::nullopt}};
    summary.memory_gb = 15.9;
    summary.log_lines = Strings{"Starting /home/tester/ws/repos/corvulan_quastel-demo/release/quastel", "frame 1 ok"};
    summary.private_values = {"/home/tester"};
    EXPECT_EQ(diagnostic_summary(summary), fixture_text("summary.txt"));
}

TEST(ReportTexts, ProjectWithoutJobHasEmptyStageAndLog) {
    ProblemReportInput input;
    input.project_name = "Solo";
    input.repo = "someone/solo";
    const ProblemReport report = problem_report(input, site);
    EXPECT_EQ(report.title, "Solo: ");
    EXPECT_NE(report.text.find("- CPU: not found\n- GPU: not found\n- Memory: not found\n"), std::string::npos);
    // An empty stage keeps its label and the space after it, and an empty log still gives a
    // heading, with one blank line between the fences.
    EXPECT_NE(report.text.find("- Last stage: \n\n## Log (last 0 lines)\n```text\n\n```\n"), std::string::npos);
}

TEST(ReportTexts, TitleStageIsTrimmedThenCutAtACharacter) {
    ProblemReportInput input;
    input.project_name = "P";
    input.repo = "o/p";
    // "é" takes bytes 119 and 120 of the trimmed stage: the cut falls inside it.
    input.stage = "  \t" + std::string(119, 'a') + "\xC3\xA9" + "tail  ";
    const ProblemReport report = problem_report(input, site);
    // A cut at 120 bytes would keep C3 without A9, so it moves back to 119. The limit counts the
    // trimmed stage alone: the "P: " in front is not part of it.
    EXPECT_EQ(report.title, "P: " + std::string(119, 'a'));
    EXPECT_NE(report.text.find("- Last stage: " + input.stage + "\n"), std::string::npos) << "the head keeps it whole";
}

// Sizes that steer the search: line_count and line_length make the log long, stage_length makes
// the head long. Each log line is slightly longer than line_length, since its index is put in
// front.
struct KSearchCase {
    const char* name;
    std::size_t line_count;
    std::size_t line_length;
    std::size_t stage_length;
    // The possible outcomes: the full report text, the head with only the newest k log lines, or
    // the clipboard note alone.
    enum class Body { whole, latest_lines, note } body;
};

class ReportBodySearch : public ::testing::TestWithParam<KSearchCase> {};

// Does not repeat the search. It takes the body out of the finished link, finds out which k gives
// that body, then checks that k fits and k + 1 does not.
TEST_P(ReportBodySearch, ChoosesTheLargestBodyThatFits) {
    const KSearchCase& c = GetParam();
    ProblemReportInput input;
    input.project_name = "Game";
    input.repo = "o/game";
    input.stage = std::string(c.stage_length, 's');
    // The index makes every line distinct, so a body found with a given k shows exactly which
    // lines were kept.
    for (std::size_t i = 0; i < c.line_count; ++i)
        input.log_lines.push_back(std::to_string(i) + std::string(c.line_length, 'x'));
    const ProblemReport report = problem_report(input, site);
    const auto [title, body] = title_and_body(report.launcher_url);
    // An unreadable link gives an empty title, while this report's title starts with "Game: ", so
    // the test stops here before it judges an empty body.
    ASSERT_EQ(title, report.title);

    const std::string head = head_of(report.text);
    // At most the last 150 lines take part. With 5000 lines, kept holds those with index 4850 to
    // 4999; with 10 it holds all of them.
    const std::size_t n = std::min<std::size_t>(c.line_count, 150);
    const Strings kept(input.log_lines.end() - static_cast<std::ptrdiff_t>(n), input.log_lines.end());
    // Measures with the probe name in place of the case's own repo. The dereference needs an
    // address that parses, which the shared site has.
    const auto probe_fits = [&](const std::string& candidate) {
        return characters(*new_issue_link(site.web_address, probe, report.title, candidate)) <= link_limit;
    };
    switch (c.body) {
        case KSearchCase::Body::whole: EXPECT_EQ(body, report.text); break;
        case KSearchCase::Body::latest_lines: {
            const std::size_t k_end = body.find("\n```\n\n");
            ASSERT_TRUE(body.starts_with(head + "## Log (last ")) << body;
            // Tries each k from 0 to n until the rebuilt body is the same. If none is, k ends at n
            // + 1 and the ASSERT below fails.
            std::size_t k = 0;
            while (k <= n && shortened_report_body(head, kept, k) != body) ++k;
            ASSERT_LE(k, n) << "the body is a shortened body";
            // Strictly between 0 and n: the row must keep some log lines and must also lose some,
            // or it would not test the shortening.
            EXPECT_GT(k, 0U);
            EXPECT_LT(k, n);
            EXPECT_TRUE(probe_fits(body));
            EXPECT_FALSE(probe_fits(shortened_report_body(head, kept, k + 1))) << "one more line would not fit";
            EXPECT_NE(k_end, std::string::npos);
            EXPECT_TRUE(body.ends_with(std::string(clipboard_note) + "\n"));
            // Lines are dropped from the old end, so the newest one has to survive.
            EXPECT_NE(body.find(kept.back()), std::string::npos) << "the latest line is kept";
            break;
        }
        // A stage of 3000 characters puts the head past the limit before any log line is added, so
        // no k can fit. The title still does, because its stage is cut.
        case KSearchCase::Body::note: EXPECT_EQ(body, clipboard_note); break;
    }
    EXPECT_LE(characters(report.launcher_url), link_limit);
    ASSERT_TRUE(report.build_url);
    EXPECT_LE(characters(*report.build_url), link_limit);
}

// In "fits_whole" the log is 10 lines of 21 characters, 210 in all. In "keeps_latest_lines" it is
// 150 lines of 41 to 43, over 6,000, so it can't fit. GoogleTest accepts only letters, digits and
// underscores in row names, hence their form.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportBodySearch,
    ::testing::Values(KSearchCase{"fits_whole", 10, 20, 10, KSearchCase::Body::whole},
                      KSearchCase{"keeps_latest_lines", 150, 40, 10, KSearchCase::Body::latest_lines},
                      KSearchCase{"five_thousand_lines", 5000, 30, 10, KSearchCase::Body::latest_lines},
                      KSearchCase{"head_alone_too_long", 20, 10, 3000, KSearchCase::Body::note},
                      KSearchCase{"ten_kilobyte_stage", 5000, 30, 10'000, KSearchCase::Body::note}),
    [](const ::testing::TestParamInfo<KSearchCase>& row) { return std::string(row.param.name); });

struct RepoCase {
    const char* name;
    std::string_view repo;
    bool project_link;
};

class ReportProjectLink : public ::testing::TestWithParam<RepoCase> {};

// The 400 long lines force a shortened body in every row, so the limit is tested under load for
// each repo.
TEST_P(ReportProjectLink, OnlyForPlainOwnerAndName) {
    ProblemReportInput input;
    input.project_name = "Game";
    input.repo = std::string(GetParam().repo);
    input.log_lines = numbered_lines(400, std::string(40, 'y'));
    const ProblemReport report = problem_report(input, site);
    EXPECT_EQ(report.build_url.has_value(), GetParam().project_link);
    // Holds for refused repos too: a project without a usable owner and name still gets the
    // launcher's link.
    EXPECT_TRUE(report.launcher_url.starts_with("https://github.com/corvulan/kelvoranth/issues/new?"));
    EXPECT_LE(characters(report.launcher_url), link_limit);
    if (report.build_url) {
        EXPECT_LE(characters(*report.build_url), link_limit);
    }
}

// A project link needs exactly one slash with text on both sides and no space. Letters, digits,
// "-", "_" and "." pass. The last row checks that very long names still leave the link within the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportProjectLink,
    ::testing::Values(RepoCase{"owner_name", "Some-One/Game_2.x", true},
                      RepoCase{"link", "https://example.org/x/y.git", false}, RepoCase{"two_slashes", "a/b/c", false},
                      RepoCase{"no_owner", "/game", false}, RepoCase{"no_name", "owner/", false},
                      RepoCase{"space", "own er/game", false},
                      RepoCase{"longest_names",
                               "ooooooooooooooooooooooooooooooooooooooo/"
                               "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                               "nnnnnnnnnnnnnnnnnnnnnnnnnnn",
                               true}),
    [](const ::testing::TestParamInfo<RepoCase>& row) { return std::string(row.param.name); });

TEST(ReportLinks, MultiByteLinesAndStageStayWithinTheLimit) {
    ProblemReportInput input;
    input.project_name = "Игра";
    input.repo = "o/game";
    input.stage = std::string(118, 'a') + "\xE6\xBC\xA2\xE5\xAD\x97";  // a cut at 120 lands inside the first
    // Form encoding turns each byte of a non-ASCII character into three, as in "%D1". The word
    // alone has 6 letters, 12 bytes and so 36 characters in the link, which means far fewer lines
    // fit than their visible length suggests.
    for (int i = 0; i < 300; ++i) input.log_lines.push_back("строка " + std::to_string(i) + " \xF0\x9F\x8E\xAE");
    const ProblemReport report = problem_report(input, site);
    // The first Chinese character fills bytes 118 to 120, so the cut at 120 moves back two bytes,
    // to 118.
    EXPECT_EQ(report.title, "Игра: " + std::string(118, 'a'));
    EXPECT_LE(characters(report.launcher_url), link_limit);
    const auto [title, body] = title_and_body(report.launcher_url);
    EXPECT_EQ(title, report.title);
    EXPECT_NE(body.find("строка 299 \xF0\x9F\x8E\xAE"), std::string::npos);
}

TEST(ReportLinks, AddressThatDoesNotParseGivesNoLinks) {
    ProblemReportInput input;
    input.project_name = "Game";
    input.repo = "o/game";
    // The space in the host makes the address invalid. The launcher's link is then an empty string
    // and the project's an empty optional, but title and text don't depend on the address and are
    // still built.
    const ProblemReport report = problem_report(input, ReportSite{"https://exa mple.com"});
    EXPECT_EQ(report.launcher_url, "");
    EXPECT_FALSE(report.build_url);
    EXPECT_EQ(report.title, "Game: ");
    EXPECT_FALSE(report.text.empty());
}

// Title and body hold the characters that mean something in a query or to a shell, such as "&",
// "=", "+", "%", "#" and quotes, so a missed escape would split or change a value.
TEST(ReportLinks, BrowserFormReaderGetsTitleAndBodyBack) {
    const std::string title = "Spiel & Co: 50% fertig + \"mehr\" \xE2\x9C\x93";
    const std::string body = "## Log\n```text\na=b&c=d?e#f 'x' ~*-._\n```\n";
    const auto link = new_issue_link("https://github.com", "o/r", title, body);
    ASSERT_TRUE(link);
    // Node's URLSearchParams is the browser's own form reader; the link goes
    // in on standard input, never through the shell's words.
    const kelvoranth::testing::TempDir temp;
    const std::filesystem::path link_file = temp.path() / "link.txt";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before node reads it.
    std::ofstream(link_file, std::ios::binary) << *link;
    // The shell takes the script in single quotes, so the script itself may use only double
    // quotes. It writes with process.stdout.write, which adds no newline, so the output can be
    // compared exactly.
    const std::string command =
        "node -e 'const u = new URL(require(\"fs\").readFileSync(0, \"utf8\")); "
        "process.stdout.write(JSON.stringify([u.pathname, u.searchParams.get(\"title\"), u.searchParams.get(\"body\")]))' < " +
        link_file.native();
    FILE* node = ::popen(command.c_str(), "r");
    ASSERT_NE(node, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads until fread gives 0, before pclose waits for the child: a child blocked on a full pipe
    // would never end.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), node)) > 0;)
        out.append(buffer.data(), got);
    // A missing node shows up here and not at popen, since the shell starts and then exits with an
    // error. A script that throws also gives a status other than 0.
    ASSERT_EQ(::pclose(node), 0);
    // In the raw string, \" and \n are the two-character JSON escapes that JSON.stringify writes,
    // while the check mark stays as it is.
    EXPECT_EQ(
        out,
        R"(["/o/r/issues/new","Spiel & Co: 50% fertig + \"mehr\" ✓","## Log\n```text\na=b&c=d?e#f 'x' ~*-._\n```\n"])");
}

struct SwitchCase {
    const char* name;
    std::string_view switches;
    Strings shown;
};

class SummarySwitchLines : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SummarySwitchLines, ShowsRuntimeSwitchesWithPlainValues) {
    EXPECT_EQ(summary_switch_lines(GetParam().switches), GetParam().shown);
}

// The name must start with QUASTEL_ or ZOVK_ in capitals and go on with at least one more
// character, also in capitals where it has letters. A space, slash or quote in the value hides the
// value but keeps the name, and "NAME=" is shown like a bare "NAME". An empty list means the
// switch is left out.
INSTANTIATE_TEST_SUITE_P(
    Table, SummarySwitchLines,
    ::testing::Values(SwitchCase{"plain_value", "QUASTEL_SCALE=1.5", {"QUASTEL_SCALE=1.5"}},
                      SwitchCase{"trimmed", "  ZOVK_FSR=on-2_x  ", {"ZOVK_FSR=on-2_x"}},
                      SwitchCase{"no_value", "QUASTEL_VSYNC\nZOVK_TRACE=", {"QUASTEL_VSYNC", "ZOVK_TRACE"}},
                      SwitchCase{"space", "QUASTEL_TITLE=a b", {"QUASTEL_TITLE=(value not shown)"}},
                      SwitchCase{"path", "QUASTEL_DIR=/home/x", {"QUASTEL_DIR=(value not shown)"}},
                      SwitchCase{"quote", "ZOVK_ARG=\"x\"", {"ZOVK_ARG=(value not shown)"}},
                      SwitchCase{"launcher_mark", "ZOVK_LAUNCHER=1", {}},
                      SwitchCase{"lower_case", "quastel_scale=1\nQUASTEL_scale=1", {}},
                      SwitchCase{"bare_prefix", "QUASTEL_=1\nZOVK_=1", {}},
                      SwitchCase{"other_names", "PATH=/usr/bin\nRUST_LOG=debug", {}}, SwitchCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<SwitchCase>& row) { return std::string(row.param.name); });

// log_lines is left unset here, which gives "no log yet". An empty list that is set gives a
// heading with 0 lines instead, as the first row of the log window table shows.
TEST(SummaryTexts, NoSwitchesNoGpusNoLog) {
    DiagnosticSummaryInput input;
    input.version = "2.2.1";
    input.project_name = "P";
    input.project_folder = "o_p";
    const std::string text = diagnostic_summary(input);
    EXPECT_EQ(text,
              "Kelvoranth diagnostic summary\nLauncher: Kelvoranth 2.2.1\nProject: P\nProject folder: o_p\n"
              "Commit: not recorded\nSwitches:\n  none set\nGraphics:\n  not found\nMemory: not found\n"
              "OS build: not recorded\nLog: no log yet\n");
}

struct LogWindowCase {
    std::size_t lines;
    std::size_t shown;
};

class SummaryLogWindow : public ::testing::TestWithParam<LogWindowCase> {};

TEST_P(SummaryLogWindow, ShowsTheLastSixtyLines) {
    DiagnosticSummaryInput input;
    input.project_folder = "o_p";
    input.log_lines = numbered_lines(GetParam().lines);
    const std::string text = diagnostic_summary(input);
    // The log's file name is the project folder with ".log" added.
    const std::string heading = "Log (last " + std::to_string(GetParam().shown) + " lines of o_p.log):\n";
    const std::size_t at = text.find(heading);
    ASSERT_NE(at, std::string::npos) << text;
    std::string expected = heading;
    // With 200 lines and 60 shown, i runs from 200 - 60 + 1 = 141 to 200. With 0 and 0 it starts
    // at 1 and the loop does not run, so only the heading is expected.
    for (std::size_t i = GetParam().lines - GetParam().shown + 1; i <= GetParam().lines; ++i) {
        expected += "line " + std::to_string(i) + "\n";
    }
    // Compares to the end of the text, so the log has to be the last section, with nothing after
    // it.
    EXPECT_EQ(text.substr(at), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SummaryLogWindow,
                         ::testing::Values(LogWindowCase{0, 0}, LogWindowCase{10, 10}, LogWindowCase{200, 60}));

// The fewest digits that read back as the same double, without an exponent. 0.1 + 0.2 is not the
// double nearest 0.3, so it needs all its digits, and 8.0 loses its ".0".
TEST(SummaryTexts, GigabytesInShortestForm) {
    EXPECT_EQ(gb_number_text(8.0), "8");
    EXPECT_EQ(gb_number_text(7.5), "7.5");
    EXPECT_EQ(gb_number_text(15.9), "15.9");
    EXPECT_EQ(gb_number_text(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(gb_number_text(1e21), "1000000000000000000000");
}

}  // namespace
