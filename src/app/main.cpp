// The program's one entry: settings, proxy, then the headless or the window
// face. The window face lives in a module beside the program, opened only
// here, so the headless face never loads GTK or WebKit.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/start_up.h"
#include "app/window_module.h"
#include "cli/parse.h"
#include "launcher/settings/settings.h"

int main(int argc, char** argv) {
    using namespace kelvoranth;
    // Read once for the proxy and dropped; the window reads them again after
    // the settings folder may have been adopted. That second read tells the
    // log what it could not use, so this one keeps quiet.
    app::export_proxy(settings::load_settings_in(settings::settings_dir(), [](std::string_view) {}));
    const std::vector<std::string> args(argv, argv + argc);
    const cli::ParseOutcome outcome = cli::parse_arguments(args);
    if (!std::holds_alternative<cli::WindowStart>(outcome)) return app::run_headless(outcome, args);
    return app::run_window_from_module(args);
}
