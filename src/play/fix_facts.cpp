/*
 * Gives the diagnosis callbacks that answer from the play code how a game would be started. Each
 * holds the services through a shared pointer, so it does not depend on the context it was made
 * from.
 */
#include "play/fix_facts.h"

#include "diagnose/fix_jobs.h"
#include "launcher/jobs/services.h"
#include "launcher/state/launch_texts.h"
#include "play/game_start.h"

namespace kelvoranth::play {

diagnose::PlayFacts fix_play_facts(const jobs::JobContext& context) {
    const std::shared_ptr<const jobs::JobServices> services = context.services;
    diagnose::PlayFacts facts;
    facts.launch_env = [services](const std::filesystem::path& program, const jobs::JobSettings& plan) {
        return state::pipeline_env_defaults(plan, play_options_usable(program, plan, *services->help));
    };
    facts.start_uses_game = [services](const records::Project& project, const jobs::JobSettings& plan) {
        const StartAnswer start =
            game_start_command(project, plan.project_args.size(), *services->workspace, *services->help);
        // Either way of starting counts as using the game's files.
        return start.archive_run || start.kind != StartKind::none;
    };
    return facts;
}

jobs::Outcome fix_and_verify_job_body(jobs::JobContext& context) {
    return diagnose::fix_and_verify_body(context, fix_play_facts(context));
}

}  // namespace kelvoranth::play
