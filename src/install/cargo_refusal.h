#pragma once
// install/cargo_refusal.h: the sentence for a build whose Cargo folder took
// no writes, in the words of a system of file owners and permissions: the
// folder the build's log names, and how to give it back. The Windows words
// (antivirus, access refused) stay in build_errors.cpp. Pure; any thread.

#include <optional>
#include <span>
#include <string>

namespace kelvoranth::install {

// A line of the log tells of a refused write (permission denied, an
// operation not permitted, a read-only file system) and a line names a Cargo
// folder (".cargo", or the launcher's own "cargo-home"): the sentence, naming
// the folder as the last line that shows one gives it. None otherwise.
[[nodiscard]] std::optional<std::string> cargo_folder_refusal_sentence(std::span<const std::string> log);

}  // namespace kelvoranth::install
