/*
 * Finds the window module beside the running program, loads it and hands control to its entry
 * function, whose return value becomes the exit code. Each failure on the way is printed as one
 * sentence and gives the same fixed exit code.
 */
#include "app/window_module.h"

#include <dlfcn.h>

#include <memory>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/window_entry.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

struct CloseModule {
    void operator()(void* handle) const noexcept { ::dlclose(handle); }
};
using ModuleHandle = std::unique_ptr<void, CloseModule>;

std::string failure(std::string_view reason) {
    return fmt::format("Kelvoranth could not start its window: {}", reason);
}

// dlerror clears its message when read, so this gives the words once per failure and must run
// before another loader call. They are copied because the loader may reuse its buffer.
std::string loader_words() {
    const char* words = ::dlerror();
    return words != nullptr ? std::string(words) : std::string("no reason was given");
}

}  // namespace

std::expected<fs::path, std::string> window_module_path() {
    std::error_code error;
    // The kernel's link names the real file whatever argv[0] or the working folder say, so the
    // module is looked for beside the program itself, even when it was started through a symbolic
    // link.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        return std::unexpected(failure(fmt::format("the program's own path could not be read ({}).",
                                                   error ? error.message() : "not an absolute path")));
    return program.parent_path() / window_module_file;
}

int run_window_module(const fs::path& module, std::span<const std::string> args, std::FILE* err) {
    // A bare or relative name would send the loader through its search path
    // (LD_LIBRARY_PATH, the working folder), where anyone may put a file.
    if (!module.is_absolute()) {
        std::fprintf(err, "%s\n", failure(fmt::format("{} is not an absolute path.", module.native())).c_str());
        return window_module_missing_exit_code;
    }
    // Kept mapped even after the handle closes: GTK and WebKit leave threads
    // and exit handlers behind that would run into unmapped code.
    const ModuleHandle handle(::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    // RTLD_NOW resolves all symbols during the load, so a missing library function shows up here
    // as a message, not later in the middle of a run.
    if (!handle) {
        std::fprintf(
            err, "%s\n",
            failure(fmt::format("the window module {} could not be loaded ({}).", module.native(), loader_words()))
                .c_str());
        return window_module_missing_exit_code;
    }
    ::dlerror();
    void* symbol = ::dlsym(handle.get(), window_entry_symbol);
    if (symbol == nullptr) {
        std::fprintf(
            err, "%s\n",
            failure(fmt::format("the window module {} has no entry {}.", module.native(), window_entry_symbol)).c_str());
        return window_module_missing_exit_code;
    }
    // Laid out like main's argv: two arguments make three entries, the last null, with a count of
    // 2. The pointers borrow from `args`, which must stay unchanged until the entry returns.
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const auto entry = reinterpret_cast<WindowEntry>(symbol);
    return entry(static_cast<int>(args.size()), argv.data());
}

int run_window_from_module(std::span<const std::string> args, std::FILE* err) {
    const std::expected<fs::path, std::string> module = window_module_path();
    if (!module) {
        std::fprintf(err, "%s\n", module.error().c_str());
        return window_module_missing_exit_code;
    }
    return run_window_module(*module, args, err);
}

}  // namespace kelvoranth::app
