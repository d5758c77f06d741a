// The runner choice for Windows programs.
#include "actions/handlers.h"
#include "launcher/other_system/program_runner.h"

namespace kelvoranth::actions::handlers {

// Stored whole, whatever it holds; what is missing is reported by the view
// (the page shows it), so the sentence is not an error here.
Answer handle(Context& c, SetMacRunner& a) {
    c.state.settings.mac_runner = a.runner;
    (void)other_system::runner_command(*c.state.runner_slot, c.state.settings.mac_runner);
    return answer();
}

}  // namespace kelvoranth::actions::handlers
