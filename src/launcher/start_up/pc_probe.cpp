#include "launcher/start_up/pc_probe.h"

#include <exception>

#include "platform/threads.h"

namespace kelvoranth::background {

records::PcProfile probe_pc(const PcProbeSources& sources) noexcept {
    records::PcProfile profile;
    try {
        profile = records::read_pc_probe_text(sources.facts ? sources.facts() : std::string());
    } catch (const std::exception&) {
        // A probe that failed tells nothing; the view shows an empty PC
        // rather than none, so nothing waits for a probe that will not come.
        profile = records::PcProfile{};
    }
    // The commit figures have a source of their own: a failed probe keeps them.
    try {
        if (const std::optional<platform::CommitMemory> commit = sources.commit ? sources.commit() : std::nullopt) {
            profile.commit_limit_gb = records::gib_one_decimal(commit->limit_bytes);
            profile.commit_used_gb = records::gib_one_decimal(commit->used_bytes);
        }
    } catch (const std::exception&) {
        profile.commit_limit_gb.reset();
        profile.commit_used_gb.reset();
    }
    return profile;
}

void run_pc_probe(const jobs::SharedPc& pc, const jobs::ChangeSignal& changed, const PcProbeSources& sources) {
    records::PcProfile profile = probe_pc(sources);
    // A record left broken by an earlier holder stays broken: its readers
    // report it, and this profile has nowhere sound to go.
    if (auto held = pc->lock(); held) **held = std::move(profile);
    changed.raise();
}

std::expected<void, std::string> start_pc_probe(const jobs::SharedPc& pc, const jobs::ChangeSignal& changed,
                                                PcProbeSources sources) {
    return platform::start_detached([pc, changed, sources = std::move(sources)] {
        try {
            run_pc_probe(pc, changed, sources);
        } catch (...) {
            // An exception must never leave a thread; the PC stays as it was.
        }
    });
}

}  // namespace kelvoranth::background
