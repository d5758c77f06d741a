// The snapshot of a launcher with 1,000 listed projects: build plus compact
// text write with cold caches (first view) and warm ones (the views that
// follow a change), beside the value form the command line prints.
// Prints; never asserts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "launcher/state/launcher_state.h"
#include "platform/env.h"
#include "view/view.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
namespace kv = kelvoranth;

constexpr int project_count = 1000;

fs::path make_temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "kv-view-bench-XXXXXX").native();
    return fs::path(::mkdtemp(pattern.data()));
}

kv::records::Project listed_project(int i) {
    kv::records::Project project;
    project.repo = "owner" + std::to_string(i % 97) + "/project-" + std::to_string(i);
    project.name = "Project " + std::to_string(i);
    project.gpu = {"nvidia", "amd"};
    project.fps = 55.5 + i % 7;
    project.render = 0.75;
    project.summary = "A community build. Uses about " + std::to_string(4 + i % 9) +
                      " GB of VRAM and needs 16 GB of system RAM; tested on a Ryzen 7 test PC.";
    project.highlights = {"Ray-traced shadows", "Runs at 1440p"};
    project.blockers = {"Loading screens are slow"};
    project.listing.stars = static_cast<std::uint64_t>(i);
    return project;
}

// One state over a temporary workspace; every fifth project is installed.
class ViewBench {
public:
    ViewBench()
        : root_(make_temp_folder()),
          env_({{"LOCALAPPDATA", (root_ / "local").native()},
                {"APPDATA", (root_ / "roaming").native()},
                {"XDG_DATA_HOME", (root_ / "xdg").native()}}) {
        kv::settings::Saved saved;
        saved.defaults_set = true;
        saved.install_dir = (root_ / "ws").native();
        state_ = std::make_unique<kv::state::LauncherState>(
            kv::state::LauncherState::load(kv::jobs::ChangeSignal{}, std::move(saved)));
        std::vector<kv::records::Project> projects;
        for (int i = 0; i < project_count; ++i) {
            projects.push_back(listed_project(i));
            if (i % 5 == 0) {
                const fs::path build = state_->workspace->target_dir(projects.back().repo);
                fs::create_directories(build);
                std::ofstream(build / "torvelin-rust.json") << "{}";
            }
        }
        auto list = *state_->project_list->lock();
        list->status = kv::state::ProjectList::Status::Loaded;
        list->items = std::move(projects);
    }
    ~ViewBench() {
        state_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    kv::state::LauncherState& state() { return *state_; }

private:
    fs::path root_;
    kv::platform::EnvOverride env_;
    std::unique_ptr<kv::state::LauncherState> state_;
};

ViewBench& bench_state() {
    static ViewBench instance;
    return instance;
}

void forget_caches(kv::state::LauncherState& state, std::unique_ptr<kv::view::ViewMemory>& memory) {
    (*state.installed_cache->lock())->clear();
    memory = std::make_unique<kv::view::ViewMemory>();
}

void BM_ViewBuildAndTextCold(benchmark::State& run) {
    kv::state::LauncherState& state = bench_state().state();
    auto memory = std::make_unique<kv::view::ViewMemory>();
    for (auto _ : run) {
        run.PauseTiming();
        forget_caches(state, memory);
        run.ResumeTiming();
        const kv::view::View view = kv::view::build_view(state, *memory);
        auto text = kv::view::view_text(view);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ViewBuildAndTextCold)->Unit(benchmark::kMillisecond);

void BM_ViewBuildAndTextWarm(benchmark::State& run) {
    kv::state::LauncherState& state = bench_state().state();
    kv::view::ViewMemory memory;
    // The memory's first view keeps no rows; the second keeps them all.
    for (int view = 0; view < 2; ++view) (void)kv::view::view_text(kv::view::build_view(state, memory));
    const std::uint64_t writes_before = memory.row_texts->writes();
    for (auto _ : run) {
        const kv::view::View view = kv::view::build_view(state, memory);
        auto text = kv::view::view_text(view);
        benchmark::DoNotOptimize(text);
    }
    // Rows written afresh per view: the ones that changed since the last view.
    run.counters["rows_written"] = benchmark::Counter(static_cast<double>(memory.row_texts->writes() - writes_before),
                                                      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewBuildAndTextWarm)->Unit(benchmark::kMillisecond);

// The writer alone over a view whose rows it keeps at its first write, as
// every view after a memory's first.
void BM_ViewTextOnly(benchmark::State& run) {
    kv::view::ViewMemory memory;
    (void)kv::view::build_view(bench_state().state(), memory);
    const kv::view::View view = kv::view::build_view(bench_state().state(), memory);
    std::size_t bytes = 0;
    for (auto _ : run) {
        auto text = kv::view::view_text(view);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewTextOnly)->Unit(benchmark::kMillisecond);

void BM_ViewValueForm(benchmark::State& run) {
    kv::view::ViewMemory memory;
    const kv::view::View view = kv::view::build_view(bench_state().state(), memory);
    for (auto _ : run) {
        kv::json::Value value = kv::view::view_value(view);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ViewValueForm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
