// The start-up probe of the PC: what the thread stores and when it tells.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/guarded.h"
#include "launcher/start_up/pc_probe.h"

namespace kelvoranth::background {
namespace {

using namespace std::chrono_literals;
using records::GpuVendorKind;

jobs::SharedPc unprobed() { return std::make_shared<Guarded<std::optional<records::PcProfile>>>(); }

PcProbeSources fixed(std::string facts, std::optional<platform::CommitMemory> commit) {
    return {[facts] { return facts; }, [commit] { return commit; }};
}

constexpr double gib = 1024.0 * 1024.0 * 1024.0;

TEST(PcProbe, StoresTheOrderedProfileWithItsCommitFiguresAndTells) {
    const jobs::SharedPc pc = unprobed();
    const jobs::ChangeSignal changed;
    const std::string facts = R"({"gpus":["Intel(R) UHD Graphics 770","NVIDIA GeForce RTX 4060"],)"
                              R"("adapters":[{"desc":"NVIDIA GeForce RTX 4060","bytes":8589934592}],"ram":17179869184,)"
                              R"("cpu":"  Test CPU  ","cpu_cores":8,"version":"Test OS 1"})";
    run_pc_probe(pc, changed, fixed(facts, platform::CommitMemory{20.04 * gib, 7.25 * gib}));

    const std::optional<records::PcProfile> profile = **pc->lock();
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->gpus.size(), 2u);
    EXPECT_EQ(profile->gpus[0].vendor, GpuVendorKind::NVIDIA);  // the card before the integrated one
    EXPECT_EQ(profile->gpus[0].vram_gb, 8.0);
    EXPECT_EQ(profile->gpus[1].vendor, GpuVendorKind::Intel);
    EXPECT_EQ(profile->ram_gb, 16.0);
    EXPECT_EQ(profile->cpu, "Test CPU");
    EXPECT_EQ(profile->cpu_cores, 8u);
    EXPECT_EQ(profile->commit_limit_gb, 20.0);
    EXPECT_EQ(profile->commit_used_gb, 7.3);  // halves away from zero
    EXPECT_TRUE(changed.take());
}

// The commit figures come from their own source, so they stay.
TEST(PcProbe, AProbeThatFailsKeepsTheCommitFigures) {
    const platform::CommitMemory commit{20.0 * (1ULL << 30), 7.0 * (1ULL << 30)};
    const PcProbeSources throwing{[]() -> std::string { throw std::runtime_error("no"); },
                                  [commit] { return std::optional<platform::CommitMemory>(commit); }};
    const records::PcProfile profile = probe_pc(throwing);
    EXPECT_TRUE(profile.gpus.empty());
    EXPECT_EQ(profile.commit_limit_gb, 20.0);
    EXPECT_EQ(profile.commit_used_gb, 7.0);
}

TEST(PcProbe, AProbeThatFailsStoresTheEmptyProfile) {
    const PcProbeSources throwing{[]() -> std::string { throw std::runtime_error("no"); },
                                  []() -> std::optional<platform::CommitMemory> { return std::nullopt; }};
    for (const PcProbeSources& sources : {throwing, fixed("not json", std::nullopt), fixed("", std::nullopt)}) {
        const jobs::SharedPc pc = unprobed();
        const jobs::ChangeSignal changed;
        run_pc_probe(pc, changed, sources);
        // Stored, so the view shows an (empty) PC instead of waiting for one.
        EXPECT_EQ(**pc->lock(), records::PcProfile{});
        EXPECT_TRUE(changed.take());
    }
}

TEST(PcProbe, TheStarterProbesThisPcOnAThreadOfItsOwn) {
    const jobs::SharedPc pc = unprobed();
    const jobs::ChangeSignal changed;
    ASSERT_TRUE(start_pc_probe(pc, changed));
    // The probe stores the profile and then raises the signal: the raise is
    // what says the profile is there.
    bool raised = false;
    for (int waited = 0; waited < 3000 && !(raised = changed.take()); ++waited) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(raised) << "the probe never raised the change signal";
    const std::optional<records::PcProfile> profile = **pc->lock();
    ASSERT_TRUE(profile) << "the probe raised the signal without storing a profile";
    // The processor count is a fact every Linux system shows.
    ASSERT_TRUE(profile->cpu_cores);
    EXPECT_GE(*profile->cpu_cores, 1u);
    EXPECT_TRUE(profile->commit_limit_gb);
}

}  // namespace
}  // namespace kelvoranth::background
