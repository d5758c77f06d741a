/*
 * Turns the updater's current facts into the record the page shows, translating its error messages
 * on the way.
 */
#include "view/updater_view.h"

#include <chrono>

#include "i18n/i18n.h"
#include "platform/clock.h"

namespace kelvoranth::view {
namespace {

std::uint64_t unix_seconds_now() {
    const auto since_epoch = platform::clock().system_now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    // A clock set before 1970 gives 0 instead of wrapping round to a huge unsigned number.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

UpdaterView updater_view(selfupdate::Updater& updater) {
    // Done before the facts are read, so a finished check or download shows in this view, not the
    // next.
    updater.collect_result();
    selfupdate::UpdaterFacts facts = updater.facts(unix_seconds_now());
    UpdaterView view;
    view.state = std::move(facts.state);
    view.tag = std::move(facts.tag);
    if (facts.error) view.error = i18n::translate(*facts.error);
    if (facts.restart_error) view.restart_error = i18n::translate(*facts.restart_error);
    view.releases = updater.releases_page();
    view.self_update = true;
    view.got = facts.got;
    view.total = facts.total;
    view.limited_until = facts.limited_until;
    return view;
}

}  // namespace kelvoranth::view
