#pragma once
// launcher/start_up/pc_probe.h: the start-up probe of the PC. The starter
// runs on the caller's thread (the state's load); the probe itself on a
// detached helper thread that locks only the PC record, briefly.

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "platform/pc_facts.h"
#include "records/pc_profile.h"

namespace kelvoranth::background {

// Where the probe reads the PC from; tests give fixture trees.
struct PcProbeSources {
    std::function<std::string()> facts = [] { return platform::probe_pc_facts(); };
    std::function<std::optional<platform::CommitMemory>()> commit = [] { return platform::commit_memory(); };
};

// The probed profile with its commit figures; never fails: a probe that
// throws or reads nothing gives the empty profile, still with its commit figures.
[[nodiscard]] records::PcProfile probe_pc(const PcProbeSources& sources) noexcept;

// The thread's body: probes, stores the profile (replacing any earlier one)
// and raises `changed`.
void run_pc_probe(const jobs::SharedPc& pc, const jobs::ChangeSignal& changed, const PcProbeSources& sources);

// Starts `run_pc_probe` on a helper thread; fails with the system's words
// when no thread can be made, and the PC then stays unprobed.
[[nodiscard]] std::expected<void, std::string> start_pc_probe(
    const jobs::SharedPc& pc, const jobs::ChangeSignal& changed, PcProbeSources sources = {});

}  // namespace kelvoranth::background
