// What one page request costs: the lookup alone beside the full answer
// (brotli decode, content type, policy) for the start page and the main script.
#include <benchmark/benchmark.h>

#include <string>

#include "app/page_assets.h"
#include "app/page_serving.h"

namespace {

using namespace kelvoranth::app;

std::string largest_script() {
    const PageEntry* largest = nullptr;
    for (const PageEntry& entry : embedded_page().entries)
        if (entry.key.ends_with(".js") && (largest == nullptr || entry.size > largest->size)) largest = &entry;
    return largest != nullptr ? std::string(largest->key) : "/index.html";
}

void LookupOnly(benchmark::State& state) {
    const std::string key = largest_script();
    for (auto _ : state) benchmark::DoNotOptimize(find_entry(embedded_page(), key));
}

void ServeStartPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(serve_page(embedded_page(), "/"));
}

void ServeMainScript(benchmark::State& state) {
    const std::string key = largest_script();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PageResponse response = serve_page(embedded_page(), key);
        bytes += response.body.size();
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(LookupOnly);
BENCHMARK(ServeStartPage);
BENCHMARK(ServeMainScript);

}  // namespace
