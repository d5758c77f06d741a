// Read and write rates on a generated catalogue-like document of about 5 MB,
// beside nlohmann-json on the same bytes when it is installed. Prints; never asserts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

#ifdef KV_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif

namespace bench {

namespace json = kelvoranth::json;

struct Author {
    std::string name;
    std::optional<std::string> link;
};
// The unnamed parameter carries only a type: `json::Type<Author>` picks this overload among the
// `describe_json` functions here, so each record needs its own. The key strings are given
// separately from the member pointers, so renaming a member leaves the JSON key as it was.
constexpr auto describe_json(json::Type<Author>) {
    return json::record<Author>("Author", json::required("name", &Author::name), json::optional("link", &Author::link));
}

struct File {
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
};
constexpr auto describe_json(json::Type<File>) {
    return json::record<File>("File", json::required("url", &File::url), json::required("size", &File::size),
                              json::required("sha256", &File::sha256));
}

struct Entry {
    std::string id;
    std::string name;
    std::string summary;
    std::vector<Author> authors;
    std::vector<std::string> tags;
    std::vector<File> files;
    double rating = 0.0;
    std::uint64_t downloads = 0;
    bool verified = false;
    std::optional<std::string> icon;
};
constexpr auto describe_json(json::Type<Entry>) {
    // `json::optional` is paired with the `std::optional` member, `json::defaulted` with plain
    // members that have a usable empty or zero value, and `json::required` with the two that
    // identify an entry.
    return json::record<Entry>("Entry", json::required("id", &Entry::id), json::required("name", &Entry::name),
                               json::defaulted("summary", &Entry::summary), json::defaulted("authors", &Entry::authors),
                               json::defaulted("tags", &Entry::tags), json::defaulted("files", &Entry::files),
                               json::defaulted("rating", &Entry::rating),
                               json::defaulted("downloads", &Entry::downloads),
                               json::defaulted("verified", &Entry::verified), json::optional("icon", &Entry::icon));
}

struct Index {
    // `document()` never sets this, so the generated text carries 1.
    std::uint32_t schema = 1;
    std::vector<Entry> entries;
};
constexpr auto describe_json(json::Type<Index>) {
    return json::record<Index>("Index", json::required("schema", &Index::schema),
                               json::required("entries", &Index::entries));
}

// Builds the text once, on the first call, and hands out a reference to the same string
// afterwards. The benchmarks call it before their timed loops, so generating the entries is not
// measured.
const std::string& document() {
    static const std::string text = [] {
        Index index;
        // A fixed seed makes every run produce the same values. Each entry takes eight draws in a
        // fixed order, so adding, removing or moving one changes the values that follow.
        std::uint64_t seed = 12345;
        auto next = [&] {
            // Unsigned overflow wraps modulo 2^64, which this generator relies on.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // Keeps the top 31 bits, so a draw is below 2147483648. The low bits of such a
            // generator repeat quickly: the lowest one just alternates, and with eight draws per
            // entry `verified` would come out the same for all of them.
            return seed >> 33;
        };
        for (int i = 0; static_cast<std::size_t>(i) < 10000; ++i) {
            Entry e;
            e.id = "mod-" + std::to_string(i);
            // The quotes must be escaped in JSON, and the dash and accented letter are not ASCII,
            // so string handling is measured on more than plain runs of letters.
            e.name = "Better Things \"" + std::to_string(next() % 1000) + "\" – édition";
            e.summary =
                "Adds a number of small improvements to the game.\nWorks with the current runtime; see "
                "the notes for details.\tVersion " +
                std::to_string(next() % 50);
            e.authors = {
                Author{"author" + std::to_string(next() % 300), "https://example.invalid/u/" + std::to_string(i)}};
            e.tags = {"ui", "quality-of-life", "tag" + std::to_string(next() % 40)};
            e.files = {File{"https://example.invalid/files/" + std::to_string(i) + ".zip", next() % 100000000,
                            "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"}};
            // Gives 0 to 4.999 in steps of a thousandth: a draw of 14321 leaves 4321 and becomes
            // 4.321, a fraction with no exact binary form.
            e.rating = static_cast<double>(next() % 5000) / 1000.0;
            e.downloads = next();
            e.verified = next() % 2 == 0;
            // Entries 0, 3, 6 and so on up to 9999 get an icon, 3334 in all; the others leave the
            // optional empty.
            if (i % 3 == 0) e.icon = "icons/" + std::to_string(i) + ".png";
            index.entries.push_back(std::move(e));
        }
        // Only the text outlives the lambda; the records it was written from are freed here.
        return json::write_compact(index);
    }();
    return text;
}

void read_records(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto index = json::read_bytes<Index>(text);
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(index);
    }
    // Total bytes over all passes, from which the library reports a rate: 100 passes over
    // 5,000,000 bytes count as 500,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(read_records)->Unit(benchmark::kMillisecond);

// Reads the same bytes as `read_records`, but into a generic tree, so the two times differ by what
// filling typed records costs or saves.
void read_tree(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto tree = json::parse_bytes(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(read_tree)->Unit(benchmark::kMillisecond);

void write_records(benchmark::State& state) {
    // Parsed once before the loop, so only writing is timed.
    const auto index = json::read_bytes<Index>(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::write_compact(index);
        // The length is known only after writing. The input is const, so each pass gives the same
        // length and the last one stands for all.
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(write_records)->Unit(benchmark::kMillisecond);

void write_tree(benchmark::State& state) {
    const auto tree = json::parse_bytes(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::to_text(tree);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(write_tree)->Unit(benchmark::kMillisecond);

// The indented layout the command line prints.
void write_tree_pretty(benchmark::State& state) {
    const auto tree = json::parse_bytes(document()).value();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = json::to_text(tree, json::pretty_value_layout);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    // Counts the indented text, whitespace included, so compare times rather than byte rates with
    // `write_tree`.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(write_tree_pretty)->Unit(benchmark::kMillisecond);

#ifdef KV_BENCH_NLOHMANN
void nlohmann_read(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(nlohmann_read)->Unit(benchmark::kMillisecond);

void nlohmann_write(benchmark::State& state) {
    // By default this library keeps object keys sorted, so its output may order them differently
    // from the document.
    const auto tree = nlohmann::json::parse(document());
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = tree.dump();
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(nlohmann_write)->Unit(benchmark::kMillisecond);

void nlohmann_write_pretty(benchmark::State& state) {
    const auto tree = nlohmann::json::parse(document());
    std::size_t size = 0;
    for (auto _ : state) {
        // An indent of 2 puts members on lines of their own, whereas `dump()` without an argument
        // writes a single line.
        std::string text = tree.dump(2);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(nlohmann_write_pretty)->Unit(benchmark::kMillisecond);
#endif

}  // namespace bench
