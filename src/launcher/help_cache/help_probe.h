#pragma once
// launcher/help_cache/help_probe.h: runs a program once with arguments and
// returns what it printed. Caller's thread; blocks until the program ends or
// the time-out passes.
//
// No shell: the program is started directly, with no input, its standard
// error discarded, in a process group of its own so that on time-out the
// program and whatever it started are killed together.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvoranth::help_cache {

// Standard output as UTF-8 (invalid sequences become U+FFFD) when the
// program exited with code 0; none when it could not start, exited
// otherwise, was ended by a signal, or outlived `timeout`; none too, and the
// program killed, once it printed more than a help text ever holds (a game
// that ignores the question and plays, writing its log).
[[nodiscard]] std::optional<std::string> run_probe(
    const std::filesystem::path& program, const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);

}  // namespace kelvoranth::help_cache
