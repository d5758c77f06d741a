// Parsers on many threads share only the IDNA converter built on first use.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/url.h"

namespace {

// Parses five links fifty times on each of four threads and compares the results with those of an
// earlier single-threaded pass. Each thread appends only to its own list, and the inner scope
// joins the threads before the lists are read.
TEST(UrlThreads, ParseInternationalNamesTogether) {
    const std::vector<std::string> links = {"https://bücher.example/a", "http://пример.рф/", "ssh://git@h/o/n",
                                            "http://0x7f.1/", "https://日本語.jp/パス"};
    std::vector<std::string> expected;
    for (const std::string& link : links) expected.push_back(kelvoranth::net::parse_url(link)->href());

    // Sized before the threads start, because they hold references to its elements.
    std::vector<std::vector<std::string>> seen(4);
    {
        std::vector<std::jthread> threads;
        for (auto& results : seen) {
            threads.emplace_back([&links, &results] {
                for (int round = 0; round < 50; ++round) {
                    for (const std::string& link : links) {
                        const auto url = kelvoranth::net::parse_url(link);
                        results.push_back(url ? url->href() : std::string("(failed)"));
                    }
                }
            });
        }
    }
    for (const auto& results : seen) {
        ASSERT_EQ(results.size(), links.size() * 50);
        // Results repeat in link order: with five links, result 7 belongs to link 2.
        for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], expected[i % links.size()]);
    }
}

}  // namespace
