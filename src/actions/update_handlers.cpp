// The launcher's own update: the arms over the state's `Updater`, and how
// their outcomes become the dispatcher's answers.

#include "actions/handlers.h"
#include "launcher/state/job_slots.h"
#include "selfupdate/arms.h"

namespace kelvoranth::actions::handlers {

// The refusal and the value are taken out first, so window_request sees only an outcome that is
// neither; its result goes out as the last part of a Reply.
Answer answer_from(ActionOutcome outcome) {
    if (auto* error = std::get_if<ActionError>(&outcome)) return refuse(std::move(error->sentence));
    if (auto* value = std::get_if<json::Value>(&outcome)) return answer(std::move(*value));
    return Answer(std::in_place, Reply{nullptr, false, window_request(outcome)});
}

Answer handle(Context& c, CheckUpdate&) {
    return answer_from(selfupdate::check_update(selfupdate::updater_of(c.state), c.state.changed));
}

Answer handle(Context& c, DownloadUpdate&) {
    return answer_from(selfupdate::download_update(selfupdate::updater_of(c.state), c.state.changed));
}

Answer handle(Context& c, UpdateNow&) {
    return answer_from(selfupdate::update_now(selfupdate::updater_of(c.state), c.state.changed));
}

// A job status that can't be read refuses the restart before the updater is touched. Otherwise the
// busy flag is handed on, so that restart_to_update knows whether a job is running.
Answer handle(Context& c, RestartToUpdate&) {
    auto status = state::job_status(c.state);
    if (!status) return refuse(std::move(status.error().message));
    // An unset apply_update is never passed on; the call without it is used instead.
    if (c.services.apply_update)
        return answer_from(
            selfupdate::restart_to_update(selfupdate::updater_of(c.state), status->busy, c.services.apply_update));
    return answer_from(selfupdate::restart_to_update(selfupdate::updater_of(c.state), status->busy));
}

Answer handle(Context&, LeaveUpdate&) { return answer_from(selfupdate::leave_update()); }

}  // namespace kelvoranth::actions::handlers
