#include "launcher/jobs/build_activity_entry.h"

#include "launcher/activity/build_activity.h"

namespace kelvoranth::jobs {

std::optional<UpdateCheck::Activity> read_update_check_activity(const std::filesystem::path& build_folder) {
    const std::optional<activity::BuildActivity> read = activity::read_build_activity(build_folder);
    if (!read) return std::nullopt;
    // A record derived from built-from.txt alone does not know whether the
    // build ran; the view then keeps showing it as not run yet.
    return UpdateCheck::Activity{read->updated, read->ran.value_or(false), read->last_run, read->new_install};
}

}  // namespace kelvoranth::jobs
