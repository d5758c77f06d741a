// Every sentence the back end hands to the translator stands in every
// catalogue: the job steps, the action refusals and the sentence constants
// of src/, against the files of locales/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "backend_sentences.h"
#include "i18n/catalog_reader_impl.h"
#include "i18n/i18n.h"

namespace kelvoranth::i18n {
namespace {

using testing_support::backend_sentences;
using testing_support::sentences_in;

std::vector<std::string> texts_of(const std::vector<testing_support::FoundSentence>& found) {
    std::vector<std::string> texts;
    for (const auto& sentence : found) texts.push_back(sentence.text);
    return texts;
}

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
    EXPECT_EQ(texts_of(sentences_in(source, "x.cpp")),
              (std::vector<std::string>{
                  "The job stopped on an internal error.", "this project is not installed yet: press Install",
                  "{} could not be reached: {}.", "Checking \"the\" files\u2026", "Playing", "Could not clear it: {}",
                  "The upscaler DLL {} is not a file.", "Wait until the current job finishes."}));
}

std::set<std::string> catalogue_keys(Language language) {
    std::set<std::string> keys;
    const std::filesystem::path folder = std::filesystem::path(KV_LOCALES_DIR) / std::string(language.tag());
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto pairs = detail::read_catalog_object(text);
        EXPECT_TRUE(pairs) << entry.path();
        if (pairs)
            for (const auto& [english, translated] : *pairs) keys.insert(english);
    }
    return keys;
}

TEST(BackendSentences, EveryOneStandsInEveryCatalogue) {
    const auto found = backend_sentences(std::filesystem::path(KV_SOURCE_DIR) / "src");
    std::set<std::string> distinct;
    for (const auto& sentence : found) distinct.insert(sentence.text);
    ASSERT_GT(distinct.size(), 100U) << "the reader found too little to be reading the sources";

    std::size_t languages = 0;
    for (std::uint8_t id = 1; id < Language::count; ++id) {
        const Language language = *Language::from_id(id);
        const std::set<std::string> keys = catalogue_keys(language);
        for (const auto& sentence : found)
            EXPECT_TRUE(keys.contains(sentence.text))
                << language.tag() << " lacks \"" << sentence.text << "\" (" << sentence.where << ")";
        ++languages;
    }
    std::cout << distinct.size() << " sentences, checked in " << languages << " languages\n";
}

}  // namespace
}  // namespace kelvoranth::i18n
