// The program's one entry: settings, proxy, then the headless or the window
// face. The window face lives in a module beside the program, opened only
// here, so the headless face never loads GTK or WebKit.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/start_up.h"
#include "app/window_module.h"
#include "cli/parse.h"
#include "launcher/settings/settings.h"

int main(int argc, char** argv) {
    using namespace kelvoranth;
    // Read once for the proxy; the command line's state starts from this
    // read and tells what it could not use. The window reads them again
    // after the settings folder may have been adopted, and that read tells
    // the log, so for the window this one keeps quiet.
    std::shared_ptr<app::SettingsAtStart> at_start = app::read_settings_at_start();
    app::export_proxy(*at_start->saved);
    const std::vector<std::string> args(argv, argv + argc);
    const cli::ParseOutcome outcome = cli::parse_arguments(args);
    if (!std::holds_alternative<cli::WindowStart>(outcome))
        return app::run_headless(outcome, args, stdout, stderr, std::move(at_start));
    at_start.reset();
    return app::run_window_from_module(args);
}
