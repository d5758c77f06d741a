// A stand-in for the window module: prints the texts it was given, one a
// line, and answers 40 plus their count, so a test sees that the program
// opened this very file and passed its arguments through.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int kelvoranth_window_main(int argc, const char* const* argv) noexcept {
    if (argv[argc] != nullptr) return 2;  // the list must end like a C argv
    for (int i = 0; i < argc; ++i) std::printf("%s\n", argv[i]);
    std::fflush(stdout);
    return 40 + argc;
}
