// Process-tree memory: the tree walk, the /proc texts and the GPU counter's
// names as tables; the sampler on fixture /proc trees; and a real shell
// whose grandchild touches 64 MiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake_nvml.h"
#include "platform/pc_tree.h"
#include "platform/piped_child.h"
#include "platform/process_memory.h"
#include "support/row_name.h"

namespace kelvoranth::platform {
namespace {

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;

struct TreeCase {
    std::string name;
    friend void PrintTo(const TreeCase& row, std::ostream* out) { *out << row.name; }
    ProcessId root;
    std::vector<ProcessLink> links;
    std::vector<ProcessId> expected;
};
class ProcessTreeWalk : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ProcessTreeWalk, TakesTheRootAndItsDescendantsBreadthFirstOnce) {
    EXPECT_EQ(process_tree(GetParam().root, GetParam().links), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProcessTreeWalk,
    ::testing::Values(
        TreeCase{"root alone", 7, {{8, 1}, {9, 8}}, {7}},
        // Within a generation the listing's order; a grandchild listed first
        // still comes after every child.
        TreeCase{"generations in listing order", 1, {{4, 2}, {5, 3}, {3, 1}, {2, 1}, {9, 8}, {6, 4}}, {1, 3, 2, 5, 4, 6}},
        TreeCase{"own parent", 1, {{1, 1}, {2, 1}}, {1, 2}},
        TreeCase{"listed twice", 1, {{2, 1}, {2, 1}, {3, 2}, {3, 2}}, {1, 2, 3}},
        TreeCase{"cycle back to the root", 1, {{2, 1}, {3, 2}, {1, 3}}, {1, 2, 3}},
        TreeCase{"cycle below the root", 1, {{2, 1}, {3, 2}, {2, 3}}, {1, 2, 3}}),
    kv_test::RowName{});

struct StatCase {
    std::string name;
    friend void PrintTo(const StatCase& row, std::ostream* out) { *out << row.name; }
    std::string text;
    std::optional<ProcessId> parent;
};
class StatParent : public ::testing::TestWithParam<StatCase> {};

TEST_P(StatParent, ReadsTheFieldAfterTheProgramName) { EXPECT_EQ(stat_parent(GetParam().text), GetParam().parent); }

INSTANTIATE_TEST_SUITE_P(
    Table, StatParent,
    ::testing::Values(
        StatCase{"plain", "4242 (sh) S 17 4242 4242 0 -1 4194560 120\n", 17},
        StatCase{"name with spaces and parentheses", "4242 (a) b (c) R 9 4242 1 0\n", 9},
        StatCase{"name that looks like fields", "4242 (x) S 5 6) Z 3 1 1\n", 3},
        StatCase{"name with a line break", "4242 (two\nlines) S 12 1 1\n", 12},
        StatCase{"parent zero", "1 (init) S 0 1 1 0\n", 0}, StatCase{"ends after the parent", "4242 (sh) S 17", 17},
        StatCase{"no parentheses", "4242 sh S 17 1 1\n", std::nullopt},
        StatCase{"cut after the name", "4242 (sh)", std::nullopt},
        StatCase{"cut after the state", "4242 (sh) S\n", std::nullopt},
        StatCase{"negative parent", "4242 (sh) S -1 1\n", std::nullopt}, StatCase{"empty", "", std::nullopt}),
    kv_test::RowName{});

struct StatusCase {
    std::string name;
    friend void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.name; }
    std::string text;
    std::optional<std::uint64_t> bytes;
};
class StatusPeak : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusPeak, ReadsVmHwmInKibibytes) { EXPECT_EQ(status_peak_resident(GetParam().text), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Table, StatusPeak,
    ::testing::Values(
        StatusCase{"among the other lines",
                   "Name:\tsh\nVmPeak:\t    9000 kB\nVmSize:\t    8000 kB\nVmHWM:\t    1234 kB\nVmRSS:\t 1000 kB\n",
                   1234 * 1024},
        StatusCase{"last line without a line break", "Name:\tx\nVmHWM:\t65536 kB", 64 * mib},
        StatusCase{"ended process keeps no figures", "Name:\tsh\nState:\tZ (zombie)\nThreads:\t1\n", std::nullopt},
        StatusCase{"not a number", "VmHWM:\t  lots kB\n", std::nullopt},
        StatusCase{"no unit", "VmHWM:\t  1234\n", std::nullopt},
        StatusCase{"too large for bytes", "VmHWM:\t18446744073709551615 kB\n", std::nullopt},
        StatusCase{"only a longer key", "VmHWMx:\t1 kB\n", std::nullopt}),
    kv_test::RowName{});

struct CounterNameCase {
    std::string name;
    friend void PrintTo(const CounterNameCase& row, std::ostream* out) { *out << row.name; }
    std::optional<ProcessId> pid;
};
class GpuCounterName : public ::testing::TestWithParam<CounterNameCase> {};

TEST_P(GpuCounterName, NamesItsProcess) { EXPECT_EQ(gpu_counter_process(GetParam().name), GetParam().pid); }

INSTANTIATE_TEST_SUITE_P(
    Table, GpuCounterName,
    ::testing::Values(CounterNameCase{"pid_4242_luid_0x00000000_0x0000ABCD_phys_0", 4242},
                      CounterNameCase{"pid_+17_luid_0x0_0x1_phys_0", 17}, CounterNameCase{"pid_4242", 4242},
                      CounterNameCase{"pid_4294967295_luid", 4294967295U},
                      CounterNameCase{"pid_4294967296_luid", std::nullopt},
                      CounterNameCase{"pid_x42_luid", std::nullopt}, CounterNameCase{"pid_42x_luid", std::nullopt},
                      CounterNameCase{"pid__luid", std::nullopt}, CounterNameCase{"pid_+_luid", std::nullopt},
                      CounterNameCase{"pid_-1_luid", std::nullopt}, CounterNameCase{"PID_42_luid", std::nullopt},
                      CounterNameCase{"luid_pid_42_", std::nullopt}, CounterNameCase{"_Total", std::nullopt}),
    kv_test::RowName{});

TEST(TreeVideoMemory, SumsEveryAdapterOfTheTreeAndSkipsWhatIsNotUsable) {
    const std::vector<GpuCounterItem> items{
        {"pid_10_luid_0x0_0x1_phys_0", 0, static_cast<std::int64_t>(100 * mib)},  // the starter
        {"pid_20_luid_0x0_0x1_phys_0", 1, static_cast<std::int64_t>(3 * gib)},    // the game, two adapters
        {"pid_20_luid_0x0_0x2_phys_0", 0, static_cast<std::int64_t>(gib + gib / 2)},
        {"pid_99_luid_0x0_0x1_phys_0", 0, static_cast<std::int64_t>(5 * gib)},  // outside the tree
        {"pid_20_luid_0x0_0x3_phys_0", 2, static_cast<std::int64_t>(7 * gib)},  // unusable status
        {"pid_10_luid_0x0_0x2_phys_0", 0, -1},
        {"pid_x_luid_0x0_0x1_phys_0", 0, static_cast<std::int64_t>(9 * gib)},
    };
    EXPECT_EQ(tree_video_memory(items, {10, 20}), 100 * mib + 4 * gib + gib / 2);
    EXPECT_EQ(tree_video_memory(items, {30}), std::nullopt);
    EXPECT_EQ(tree_video_memory({{"pid_30_luid", 0, 0}}, {30}), 0U) << "a counting zero is a sample";
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(tree_video_memory({{"pid_1_a", 0, largest}, {"pid_1_b", 0, largest}, {"pid_1_c", 0, largest}}, {1}),
              std::numeric_limits<std::uint64_t>::max());
}

// ---- The sampler on fixture /proc trees ----

// Ids above the largest the kernel ever gives (2^22), so no real process
// can be held in a fixture process's place.
constexpr pid_t starter = 5'000'001;
constexpr pid_t game_pid = 5'000'002;

class FixtureProc : public ::testing::Test {
protected:
    void process(pid_t pid, std::string_view name, pid_t parent, std::optional<std::uint64_t> peak_kib) const {
        const std::string dir = std::to_string(pid);
        tree_.file(dir + "/stat", dir + " (" + std::string(name) + ") S " + std::to_string(parent) + " 1 1 0 -1\n");
        if (peak_kib)
            tree_.file(dir + "/status",
                       "Name:\tx\nVmPeak:\t99999999 kB\nVmHWM:\t" + std::to_string(*peak_kib) + " kB\nVmRSS:\t1 kB\n");
        else
            tree_.remove(dir + "/status");
    }
    // An open descriptor of `pid` whose fdinfo is the fixture `file`.
    void descriptor(pid_t pid, int fd, std::string_view file) const {
        std::ifstream in(std::filesystem::path(KV_FIXTURES_DIR) / "platform" / "video_memory" / file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(text.empty()) << file;
        tree_.file(std::to_string(pid) + "/fdinfo/" + std::to_string(fd), text);
    }
    [[nodiscard]] const std::filesystem::path& root() const { return tree_.root(); }

    fixtures::PcTree tree_;
};

TEST_F(FixtureProc, RamIsTheLargestPeakOfAnyOneProcessOfTheTree) {
    process(starter, "a) b (c", 1, 100 * 1024);
    process(game_pid, "game (x)", starter, 600 * 1024);
    process(5'000'003, "helper", game_pid, 50 * 1024);
    process(5'000'004, "elsewhere", 1, 4 * 1024 * 1024);  // larger, but not of the tree
    process(5'000'005, "gone", game_pid, std::nullopt);   // ended between listing and reading
    tree_.folder("5000006");                              // vanished before its stat was read
    tree_.file("uptime", "1.0 2.0\n");
    tree_.folder("sys");

    ProcessTreeSampler sampler(starter, root());
    sampler.sample();
    EXPECT_EQ(sampler.peaks(), (MemoryPeaks{.ram = 600 * mib, .vram = std::nullopt}));
}

TEST_F(FixtureProc, PeaksOnlyRiseAndARoundWithoutASampleLeavesThem) {
    process(starter, "starter", 1, 100 * 1024);
    process(game_pid, "game", starter, 600 * 1024);
    ProcessTreeSampler sampler(starter, root());
    sampler.sample();
    ASSERT_EQ(sampler.peaks().ram, 600 * mib);

    process(game_pid, "game", starter, 300 * 1024);
    sampler.sample();
    EXPECT_EQ(sampler.peaks().ram, 600 * mib) << "a smaller sample";

    process(5'000'003, "late child", game_pid, 700 * 1024);
    sampler.sample();
    EXPECT_EQ(sampler.peaks().ram, 700 * mib) << "a grandchild that came later";

    tree_.remove(std::to_string(starter));
    tree_.remove(std::to_string(game_pid));
    tree_.remove("5000003");
    sampler.sample();
    EXPECT_EQ(sampler.peaks().ram, 700 * mib) << "nothing left to read";
    EXPECT_EQ(sampler.peaks().vram, std::nullopt);
}

// A starter and the game it started share the starter's amdgpu client; the
// game has one of its own, its helper one of i915's under two descriptors.
class FixtureVideoMemory : public FixtureProc {
protected:
    void SetUp() override {
        process(starter, "starter", 1, 100 * 1024);
        descriptor(starter, 4, "amdgpu.fdinfo");  // client 17: 1 GiB
        process(game_pid, "game", starter, 600 * 1024);
        descriptor(game_pid, 0, "plain_file.fdinfo");
        descriptor(game_pid, 4, "amdgpu.fdinfo");            // inherited: the same client
        descriptor(game_pid, 5, "amdgpu_both_keys.fdinfo");  // client 18: 2 GiB
        process(5'000'003, "helper", game_pid, 50 * 1024);
        descriptor(5'000'003, 7, "i915.fdinfo");  // client 8: 1.5 GiB
        descriptor(5'000'003, 8, "i915.fdinfo");
        descriptor(5'000'003, 9, "i915_integrated.fdinfo");  // no memory of its own
        process(5'000'004, "elsewhere", 1, 1024);
        descriptor(5'000'004, 4, "xe.fdinfo");  // not of the tree
        tree_.folder("5000003/fdinfo/10");      // not readable as an entry
    }
};

TEST_F(FixtureVideoMemory, VramIsWhatTheTreesDrmClientsHoldEachCountedOnce) {
    ProcessTreeSampler sampler(starter, root(), {});
    sampler.sample();
    EXPECT_EQ(sampler.peaks(), (MemoryPeaks{.ram = 600 * mib, .vram = 4 * gib + gib / 2}));

    tree_.remove(std::to_string(game_pid));  // the game ended: only the starter's client is left
    sampler.sample();
    EXPECT_EQ(sampler.peaks().vram, 4 * gib + gib / 2) << "a peak never falls";
}

TEST_F(FixtureVideoMemory, NvidiasFiguresAddTheTreesProcessesOnEachCard) {
    std::string setup =
        "gpu 00000000:01:00.0 8589934592\ngpu 00000000:02:00.0 8589934592\n"
        "graphics 0 5000002 3221225472\ncompute 0 5000002 3221225472\n"
        "graphics 1 5000002 1610612736\ngraphics 1 5000001 na\n"
        "graphics 0 5000004 5368709120\n";
    for (int pid = 1000; pid < 1100; ++pid) setup += "compute 1 " + std::to_string(pid) + " 1048576\n";
    const fixtures::FakeNvml nvml(fixtures::fake_nvml_library, setup.c_str());
    ASSERT_TRUE(nvml.is_loaded());
    {
        ProcessTreeSampler sampler(starter, root(), fixtures::fake_nvml_library);
        sampler.sample();
        // 4.5 GiB of DRM clients, the game's 3 GiB on one card and 1.5 GiB on the other.
        EXPECT_EQ(sampler.peaks().vram, 9 * gib);
    }
    EXPECT_EQ(nvml.open_sessions(), 0) << "the sampler shuts the library down at its end";

    const fixtures::FakeNvml bare(fixtures::bare_nvml_library, setup.c_str());
    ProcessTreeSampler without_device_calls(starter, root(), fixtures::bare_nvml_library);
    without_device_calls.sample();
    EXPECT_EQ(without_device_calls.peaks().vram, 4 * gib + gib / 2);
}

TEST_F(FixtureVideoMemory, AnEndedRootsReusedIdIsNotReadInItsPlace) {
    fixtures::PipedChild cat = fixtures::spawn_piped({"cat"});
    ASSERT_GT(cat.pid, 0);
    process(cat.pid, "cat", 1, 600 * 1024);
    descriptor(cat.pid, 4, "amdgpu.fdinfo");
    ProcessTreeSampler sampler(cat.pid, root(), {});
    sampler.sample();
    ASSERT_EQ(sampler.peaks().vram, gib) << "read while the root runs";

    cat.input.reset();
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(cat.pid), &ended, WEXITED | WNOWAIT), 0);
    process(cat.pid, "another program", 1, 900 * 1024);
    descriptor(cat.pid, 5, "xe.fdinfo");
    sampler.sample();
    EXPECT_EQ(sampler.peaks(), (MemoryPeaks{.ram = 600 * mib, .vram = gib}));
}

TEST_F(FixtureProc, ARootThatIsGoneGivesNoPeak) {
    process(game_pid, "orphan", starter, 600 * 1024);  // its parent's entry is missing
    ProcessTreeSampler sampler(starter, root());
    sampler.sample();
    // The orphan still counts: a child is found by its parent field even
    // when the parent's own files could not be read.
    EXPECT_EQ(sampler.peaks().ram, 600 * mib);

    ProcessTreeSampler no_root(5'000'009, root());
    no_root.sample();
    EXPECT_EQ(no_root.peaks(), MemoryPeaks{});
}

// ---- A real process tree ----

TEST(ProcessTreeSamplerOnThisSystem, SeesTheMemoryOfAGrandchild) {
    // The shell runs the toucher as a child of its own (a later command
    // keeps it from replacing itself with the toucher).
    fixtures::PipedChild shell = fixtures::spawn_piped({"sh", "-c", R"("$0" 64; exit $?)", KV_MEMORY_TOUCHER});
    ASSERT_GT(shell.pid, 0);
    ProcessTreeSampler sampler(shell.pid);

    std::string ready;
    for (char c = 0; ::read(shell.output.get(), &c, 1) == 1 && c != '\n';) ready += c;
    std::istringstream words(ready);
    std::string word;
    pid_t toucher = 0;
    pid_t toucher_parent = 0;
    ASSERT_TRUE(words >> word >> toucher >> toucher_parent) << "the toucher said: " << ready;
    ASSERT_EQ(word, "ready");
    ASSERT_EQ(toucher_parent, shell.pid) << "the toucher must be the shell's child, the test's grandchild";

    sampler.sample();
    shell.input.reset();  // the toucher's input ends, and with it the toucher and the shell
    EXPECT_EQ(shell.wait(), 0);

    ASSERT_TRUE(sampler.peaks().ram.has_value());
    EXPECT_GE(*sampler.peaks().ram, 64 * mib);
    EXPECT_EQ(sampler.peaks().vram, std::nullopt) << "the toucher holds no graphics device open";
}

// A real child stands for the root, a fixture tree for what its id shows:
// once the held child has ended, whatever its id names is not read.
TEST_F(FixtureProc, AnEndedRootIsNotReadInItsPlace) {
    fixtures::PipedChild cat = fixtures::spawn_piped({"cat"});
    ASSERT_GT(cat.pid, 0);
    process(cat.pid, "cat", 1, 600 * 1024);
    ProcessTreeSampler sampler(cat.pid, root());
    sampler.sample();
    ASSERT_EQ(sampler.peaks().ram, 600 * mib) << "read while the root runs";

    cat.input.reset();
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(cat.pid), &ended, WEXITED | WNOWAIT), 0);  // ended, not yet reaped
    process(cat.pid, "another program", 1, 900 * 1024);
    sampler.sample();
    EXPECT_EQ(sampler.peaks().ram, 600 * mib);
}

}  // namespace
}  // namespace kelvoranth::platform
