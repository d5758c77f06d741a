// The controller actions: controller keys on or off, one control's key, and
// the PlayStation-pad bridge switch. Each change goes at once to the
// process-wide switches the keyboard hook and the bridge deployment read.
#include "actions/handlers.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "play/controller/key_rules.h"

namespace kelvoranth::actions::handlers {
namespace {

void install_bindings(Context& c) {
    const settings::Saved& s = c.state.settings;
    if (c.state.controller.install_bindings)
        c.state.controller.install_bindings(s.controller_keys_on, s.controller_key_bindings);
}

}  // namespace

Answer handle(Context& c, SetControllerKeys& a) {
    c.state.settings.controller_keys_on = a.on;
    install_bindings(c);
    return answer();
}

Answer handle(Context& c, SetControllerKey& a) {
    if (!play::controller::controller_control(a.control))
        return refuse("There is no controller control " + a.control + ".");
    auto& bindings = c.state.settings.controller_key_bindings;
    if (a.key) {
        if (auto checked = play::controller::check_controller_key(bindings, a.control, *a.key); !checked)
            return refuse(std::move(checked.error()));
        bindings.insert_or_assign(a.control, *a.key);
    } else if (const auto bound = bindings.find(a.control); bound != bindings.end()) {
        bindings.erase(bound);
    }
    install_bindings(c);
    return answer();
}

Answer handle(Context& c, SetPsPads& a) {
    c.state.settings.ps_pads_on = a.on;
    c.state.job_services->ps_pads->store(a.on);
    // Off takes every recorded copy away at once; on waits for the next start.
    if (!a.on) pad_bridge::sync_pad_bridge_folders(c.state.workspace->data_dir(), {});
    return answer();
}

}  // namespace kelvoranth::actions::handlers
