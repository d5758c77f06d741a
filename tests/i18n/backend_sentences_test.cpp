// Every sentence the back end hands to the translator stands in every
// catalogue: the job steps and stages, the action refusals, the failures it
// returns and the sentence constants of src/, against the files of locales/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include "backend_sentences.h"
#include "i18n/catalog_reader_impl.h"
#include "i18n/i18n.h"
#include "i18n/template_impl.h"

namespace kelvoranth::i18n {
namespace {

using testing_support::backend_sentences;
using testing_support::sentences_in;

// Drops `where`, so the expectations compare the texts and their order but not the lines they came
// from.
std::vector<std::string> texts_of(const std::vector<testing_support::FoundSentence>& found) {
    std::vector<std::string> texts;
    for (const auto& sentence : found) texts.push_back(sentence.text);
    return texts;
}

// Puts texts to keep and texts to refuse side by side in one source. Refused are a constant
// without a listed suffix, a fragment in lower case, a marker without a space, a refusal holding
// no literal, one in lower case, and a call whose name merely ends in "step". The lower-case
// constant is kept because its name ends in "_sentence".
TEST(BackendSentences, TheReaderFindsStepsRefusalsAndSentenceConstants) {
    constexpr std::string_view source = R"cpp(
        inline constexpr std::string_view internal_error_text =
            "The job stopped "
            "on an internal error.";
        constexpr const char* missing_file_name = "Cargo.toml";
        constexpr std::string_view not_installed_sentence = "this project is not installed yet: press Install";
        constexpr std::string_view unreachable_template = "{} could not be reached: {}.";
        constexpr std::string_view fragment_text = "not available on this system";
        constexpr std::string_view marker_text = "QUASTEL_MNK_BINDINGS";
        (void)jobs::set_job_step(*ctx.job, ctx.changed, "Checking \"the\" files\u2026");
        if (auto stepped = run.step("Playing"); !stepped) return stepped;
        return refuse("Could not clear it: " + removed.error());
        return refuse("The upscaler DLL " + std::string(path) + " is not a file.");
        return refuse(std::move(error));
        return refuse("internal detail");
        if (auto busy = refuse_while_busy(state, "Wait until the current job finishes."); !busy) return busy;
        prestep("Not a step");
    )cpp";
    // The vectors are compared element by element, so the texts must also come in source order.
    // The compiler decodes the escapes in this list, the reader those in the source, and both must
    // arrive at the same bytes.
    EXPECT_EQ(texts_of(sentences_in(source, "x.cpp")),
              (std::vector<std::string>{
                  "The job stopped on an internal error.", "this project is not installed yet: press Install",
                  "{} could not be reached: {}.", "Checking \"the\" files\u2026", "Playing", "Could not clear it: {}",
                  "The upscaler DLL {} is not a file.", "Wait until the current job finishes."}));
}

// One source snippet and the texts expected from it; an empty `found` means the reader must keep
// nothing. `name` becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores, as GoogleTest demands.
struct ReaderCase {
    std::string_view name;
    std::string_view source;
    std::vector<std::string> found;
};

// Holds no state of its own; it only ties the cases to the test body below. A new form is covered
// by adding a row to the list.
class ReaderForms : public ::testing::TestWithParam<ReaderCase> {};

// Each row runs as a test of its own, so a form that breaks is reported by name and the other rows
// still run. Comparing the whole list also catches a text found twice, such as one met again
// through the std::string inside std::unexpected.
TEST_P(ReaderForms, FindWholeSentencesOnly) {
    EXPECT_EQ(texts_of(sentences_in(GetParam().source, "x.cpp")), GetParam().found);
}

// The failures the back end returns and the stages it sets, in the forms it writes them.
INSTANTIATE_TEST_SUITE_P(
    FailuresAndStages, ReaderForms,
    ::testing::Values(
        ReaderCase{"unexpected_literal",
                   R"cpp(return std::unexpected("The window is closed.");)cpp",
                   {"The window is closed."}},
        ReaderCase{"unexpected_joined",
                   R"cpp(return std::unexpected("Could not show " + path.string() + ": " + opened.error());)cpp",
                   {"Could not show {}: {}"}},
        ReaderCase{"unexpected_string",
                   R"cpp(return std::unexpected(std::string("That project's name cannot be used as a folder name."));)cpp",
                   {"That project's name cannot be used as a folder name."}},
        ReaderCase{"unexpected_string_joined",
                   R"cpp(return std::unexpected(std::string("The HTTP library could not be loaded: ") + library_name +
                                                " lacks a function this program needs.");)cpp",
                   {"The HTTP library could not be loaded: {} lacks a function this program needs."}},
        ReaderCase{"unexpected_string_view",
                   R"cpp(return std::unexpected(std::string_view("The game has no folder."));)cpp",
                   {"The game has no folder."}},
        ReaderCase{"unexpected_format_with_arguments_holding_brackets_and_joins",
                   R"cpp(return std::unexpected(fmt::format("Could not move {} to {}: {}", a.string(),
                                                            (b / "x").string(), text(ec) + ")"));)cpp",
                   {"Could not move {} to {}: {}"}},
        ReaderCase{"unexpected_format_keeps_literal_braces",
                   R"cpp(return std::unexpected(fmt::format("Write {{}} around {}.", name));)cpp",
                   {"Write {{}} around {}."}},
        ReaderCase{"unexpected_fragment_lower_case", R"cpp(return std::unexpected(std::string("out of memory"));)cpp", {}},
        ReaderCase{"unexpected_one_word", R"cpp(return std::unexpected(std::string("Failed"));)cpp", {}},
        ReaderCase{
            "unexpected_internal_error", R"cpp(return std::unexpected("internal error: " + started.error());)cpp", {}},
        ReaderCase{"unexpected_placeholder_first",
                   R"cpp(return std::unexpected(fmt::format("{} is not a file.", name));)cpp",
                   {}},
        ReaderCase{"unexpected_of_a_value", R"cpp(return std::unexpected(std::move(addresses.error()));)cpp", {}},
        ReaderCase{"string_joined_outside_a_call",
                   R"cpp(**held = std::string("The game search could not start: ") + failure.what();)cpp",
                   {"The game search could not start: {}"}},
        ReaderCase{"refusal_of_a_format",
                   R"cpp(return refuse(fmt::format("There is no agent {}.", *a.agent));)cpp",
                   {"There is no agent {}."}},
        ReaderCase{"stage_literal", R"cpp((*held)->stage = "The job could not start.";)cpp", {"The job could not start."}},
        ReaderCase{"stage_one_word", R"cpp(job.stage = "Failed";)cpp", {"Failed"}},
        ReaderCase{"stage_string",
                   R"cpp(fresh.stage = std::string("Moved: projects are in the new folder");)cpp",
                   {"Moved: projects are in the new folder"}},
        ReaderCase{"stage_format",
                   R"cpp(job.stage =
                             fmt::format("Still missing: {}. A restart of Windows can help.", fmt::join(m, ", "));)cpp",
                   {"Still missing: {}. A restart of Windows can help."}},
        ReaderCase{"stage_constant",
                   R"cpp(constexpr std::string_view import_stage = "Extracting build ZIP";)cpp",
                   {"Extracting build ZIP"}},
        ReaderCase{"stage_of_a_value",
                   R"cpp(c.stage = job.stage;
                         view.stage = i18n::translate(job.stage);)cpp",
                   {}},
        ReaderCase{"stage_compared", R"cpp(if (job.stage == "Starting") return;)cpp", {}},
        ReaderCase{"stage_of_another_name",
                   R"cpp(shown_stage = "Shown stage";
                         stages = "Some stages";)cpp",
                   {}},
        ReaderCase{"string_fragment", R"cpp(const std::string tail = std::string("not here") + name;)cpp", {}}),
    [](const ::testing::TestParamInfo<ReaderCase>& row) { return std::string{row.param.name}; });

// A text as the translator matches it: a placeholder takes any text whatever
// its name, so "Could not open {}: {}" is looked up by "Could not open {path}: {error}".
std::string as_matched(std::string_view text) {
    // A text that does not compile as a template is compared as it is written, instead of being
    // dropped from the check.
    const std::optional<detail::Segments> segments = detail::compile_template(text);
    if (!segments) return std::string(text);
    std::string matched;
    for (const detail::TemplateSegment& segment : *segments) {
        if (segment.kind == detail::TemplateSegment::Kind::placeholder) {
            matched += "{}";
            continue;
        }
        // A brace inside literal text is doubled again. Without this, the escaped "{{}}" would
        // come out as "{}" and be taken for a placeholder.
        for (const char c : segment.text) {
            matched += c;
            if (c == '{' || c == '}') matched += c;
        }
    }
    return matched;
}

// Gathers the keys of all files in the language's folder into one set, so a sentence may stand in
// whichever file suits it. Keys go in as as_matched writes them; two that differ only in
// placeholder names become one entry. Subfolders are not entered, and a folder that does not exist
// makes the iterator throw.
std::set<std::string> catalogue_keys(Language language) {
    std::set<std::string> keys;
    const std::filesystem::path folder = std::filesystem::path(KV_LOCALES_DIR) / std::string(language.tag());
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto pairs = detail::read_catalog_object(text);
        // A file that cannot be read as a catalogue fails the test by name, and the loop goes on.
        // Its keys are then absent from the set, so sentences found only there are reported as
        // missing as well. ASSERT_TRUE would not compile here, since it needs a function returning
        // void.
        EXPECT_TRUE(pairs) << entry.path();
        if (pairs)
            for (const auto& [english, translated] : *pairs) keys.insert(as_matched(english));
    }
    return keys;
}

// Texts the reader finds that are not the back end's own words to the player.
struct NotForThePlayer {
    // `text` is the key that is looked up, `why` is printed when the entry no longer matches
    // anything.
    std::string_view text;
    std::string_view why;
};
constexpr std::string_view curl_words =
    "libcurl's words, as the fetcher writes them where it does curl's work: they stand beside curl's own untranslated "
    "failures, and the offline checks match on them";
// Each text must equal what the reader yields, with "{}" for joined values and escapes decoded,
// because it is erased by exact key. An entry exempts its words wherever they occur outside the
// shell files, not in one place alone. Keep the array's size in step with the list: a spare
// element would have an empty text, which the reader does not keep, and the test would fail on it.
constexpr std::array<NotForThePlayer, 10> not_for_the_player{{
    {"Could not resolve host: {} (the lookup gave \"{}\")", curl_words},
    {"Failed initialization", curl_words},
    {"URL rejected: {}", curl_words},
    {"Protocol \"{}\" not supported: only http and https are fetched", curl_words},
    {"Number of redirects hit maximum amount: more than {} redirects", curl_words},
    {"Operation timed out before the last redirect", curl_words},
    {"Not a zip archive", "libzip's words for a file too short to be an archive, as it gives them for a longer one"},
    {"SHA-256 is not available", "the hashing library failed inside the program: an internal error"},
    {"Launch script", "the name of a preset read from a script with no usable file name; names are shown as named"},
    {"The program did not start.", "a test harness verdict's reason, kept in the verdict and shown as written"},
}};
// The window shell answers the page's own bridge calls, and says why it could
// not open on the terminal: neither passes the translator.
constexpr std::array<std::string_view, 3> shell_files{"app/shell_gtk.cpp", "app/shell_commands_gtk.cpp",
                                                      "app/asset_scope.cpp"};

// `where` reads like "app/shell_gtk.cpp:12". Asking for the ":" right after the file name keeps a
// longer path with the same beginning from matching.
bool in_shell_file(std::string_view where) {
    return std::ranges::any_of(shell_files, [&](std::string_view file) {
        return where.starts_with(file) && where.substr(file.size()).starts_with(":");
    });
}

// Covers named placeholders, numbered ones, escaped braces and a text with no placeholder, which
// must come back unchanged.
TEST(BackendSentences, MatchedAsTheTranslatorMatchesThem) {
    EXPECT_EQ(as_matched("Could not open {path}: {error}"), "Could not open {}: {}");
    EXPECT_EQ(as_matched("Switch back to {0}, then {1}."), "Switch back to {}, then {}.");
    EXPECT_EQ(as_matched("Write {{}} around {name}."), "Write {{}} around {}.");
    EXPECT_EQ(as_matched("Stopped"), "Stopped");
}

// Reads the sources, sets aside the shell files and the listed exceptions, then looks up each
// remaining text in each language's keys. Both sides go through as_matched, so "Could not show {}:
// {}" in a source meets a key with named placeholders.
TEST(BackendSentences, EveryOneStandsInEveryCatalogue) {
    const auto found = backend_sentences(std::filesystem::path(KV_SOURCE_DIR) / "src");
    // Each text once, where it is first found.
    std::map<std::string, std::string> distinct;
    // emplace leaves an existing entry alone, which is what keeps the first place. Shell texts are
    // dropped before that, so a text used in a shell file and elsewhere is still checked, under
    // its other place.
    for (const auto& sentence : found)
        if (!in_shell_file(sentence.where)) distinct.emplace(sentence.text, sentence.where);
    // Guards against a check that passes because there was next to nothing to check. It is an
    // ASSERT, as the comparisons below would mean little with so few texts.
    ASSERT_GT(distinct.size(), 100U) << "the reader found too little to be reading the sources";
    // erase returns 1 only if the text was there, so an exception whose sentence was changed or
    // removed fails the test and has to be taken off the list.
    for (const NotForThePlayer& excluded : not_for_the_player)
        EXPECT_EQ(distinct.erase(std::string(excluded.text)), 1U)
            << "not found any more, so not to be excluded: " << excluded.text << " (" << excluded.why << ")";

    std::map<std::string, std::string> lacking;  // text → the languages without it
    std::size_t languages = 0;
    // Starts at 1, so the language with id 0 is not asked for a catalogue. The result of from_id
    // is used without a test, which relies on each id below `count` naming a language.
    for (std::uint8_t id = 1; id < Language::count; ++id) {
        const Language language = *Language::from_id(id);
        const std::set<std::string> keys = catalogue_keys(language);
        // The first use of lacking[text] creates an empty string, so the first tag gets no space
        // before it and later ones do.
        for (const auto& [text, where] : distinct)
            if (!keys.contains(as_matched(text)))
                lacking[text] += std::string(lacking[text].empty() ? "" : " ") + std::string(language.tag());
        ++languages;
    }
    // ADD_FAILURE does not end the test, so one run lists all the missing texts. The keys of
    // `lacking` come from `distinct`, so the lookup of the place finds an existing entry.
    for (const auto& [text, tags] : lacking)
        ADD_FAILURE() << "\"" << text << "\" (" << distinct[text] << ") is missing in: " << tags;
    // Printed on success too, which shows how much was really compared.
    std::cout << distinct.size() << " sentences, checked in " << languages << " languages; " << lacking.size()
              << " missing\n";
}

}  // namespace
}  // namespace kelvoranth::i18n
