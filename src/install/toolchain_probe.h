#pragma once
// install/toolchain_probe.h: whether the Rust toolchain answers for a project
// folder, and the small readers of what rustup and installers print. Any
// thread; the probe blocks while rustc and cargo run, the readers are pure.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/found_tools.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// What a failed installer run's exit code means.
enum class InstallExitKind { AlreadyInstalled, RestartPending, Cancelled, Busy, Other };

// What rustup's complaint says is wrong with the toolchain.
struct RustupProblem {
    enum class Kind { NoDefault, Broken, NotInstalled } kind;
    std::string toolchain;  // empty for NoDefault
    friend bool operator==(const RustupProblem&, const RustupProblem&) = default;
};

// rustc's "-vV" report on success, else the failure text: "could not start
// rustc: {reason}", rustc's own output, or cargo's complaint when it is one
// of rustup's.
[[nodiscard]] std::expected<std::string, std::string> probe_rust_toolchain(const records::ToolState& state,
                                                                           const std::optional<fs::path>& project);
// The same, reusing the answer an earlier probe left in `memory` while
// nothing it depends on has changed (install/probe_memory.h), and leaving
// its own answer there; without `memory` it always probes.
[[nodiscard]] std::expected<std::string, std::string> probe_rust_toolchain(
    const records::ToolState& state, const std::optional<fs::path>& project, const std::optional<fs::path>& memory);

// Markers are found ASCII-case-insensitively; the toolchain name is read
// from the text as written.
[[nodiscard]] std::optional<RustupProblem> classify_rustup_error(std::string_view text);
// The word between quotes (', " or `, not necessarily a matching pair) right
// after the first `marker`, trimmed; none when it is missing or empty.
[[nodiscard]] std::optional<std::string> quoted_name_after(std::string_view text, std::string_view marker);
// A toolchain's name as a player knows it, without the host rustup adds:
// "1.62.1-x86_64-unknown-linux-gnu" -> "1.62.1", "nightly-2024-05-01-x86_64-pc-windows-msvc"
// -> "nightly-2024-05-01". A name of another shape (a linked toolchain) stays whole.
[[nodiscard]] std::string toolchain_channel(std::string_view name);
// The code after "exit code" in the runner's error text, decimal or 0x-hex.
[[nodiscard]] InstallExitKind parse_exit_code(std::string_view text);
[[nodiscard]] bool is_disk_full_message(std::string_view text);

// The sentence shown when rustup ran out of room unpacking a toolchain: it
// names rustup's folder and, when it can be read, the free space there.
[[nodiscard]] std::string rust_folder_full_message();
// The same with the free-space reader given (the one above uses
// `platform::drive_free_bytes`).
using FreeBytesReader = std::function<std::optional<std::uint64_t>(const fs::path&)>;
[[nodiscard]] std::string rust_folder_full_message(const FreeBytesReader& free_bytes);

}  // namespace kelvoranth::install
