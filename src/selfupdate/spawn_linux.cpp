/*
 * Starts a program with one argument through `posix_spawn` and returns its process id. The
 * argument and environment strings are built first and passed as arrays of raw pointers, so they
 * must stay alive and unmoved until the call returns.
 */
#include <signal.h>
#include <spawn.h>

#include <memory>
#include <vector>

#include "platform/env.h"
#include "selfupdate/file_io.h"
#include "selfupdate/spawn.h"

namespace kelvoranth::selfupdate::detail {
namespace {

struct SpawnAttributes {
    posix_spawnattr_t value{};
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace

std::expected<pid_t, std::string> spawn_detached(const std::filesystem::path& program, std::string_view argument) {
    SpawnAttributes attributes;
    // Its own session: the new launcher outlives this one and its terminal.
    sigset_t none;
    // A signal mask survives exec: the empty set keeps signals blocked in the calling thread from
    // staying blocked in the new program.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes.value, &none);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    std::string program_text = program.string();
    std::string argument_text(argument);
    std::vector<char*> arguments{program_text.data(), argument_text.data(), nullptr};
    std::vector<std::string> environment_texts;
    for (auto& [name, value] : platform::env_vars()) environment_texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    // A separate loop, because growing `environment_texts` moves its strings, and pointers to
    // short ones, stored inside the string object, would dangle.
    for (std::string& text : environment_texts) environment.push_back(text.data());
    environment.push_back(nullptr);

    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, program_text.c_str(), nullptr, &attributes.value, arguments.data(), environment.data());
    // `posix_spawn` returns the error number itself, so `errno` is not read.
    if (error != 0) return std::unexpected(system_text(error));
    return pid;
}

}  // namespace kelvoranth::selfupdate::detail
