// The window module's boundary: the C entry the program calls after it opened
// kelvoranth-window.so. Only this function is exported (window_module.map).
#include "app/window_entry.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/window_face.h"

extern "C" __attribute__((visibility("default"))) int kelvoranth_window_main(int argc, const char* const* argv) noexcept {
    using namespace kelvoranth;
    // The program calls this through a plain C pointer: an exception must end
    // here, where it can still become a sentence and an exit code, instead of
    // ending the process in std::terminate without a word.
    try {
        std::vector<std::string> args;
        args.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0U);
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
        return app::run_window(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Kelvoranth stopped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Kelvoranth stopped: an unknown error ended the window.\n");
    }
    return app::window_failure_exit_code;
}
