#pragma once
// A stand-in for a build's own program: a shell script that answers
// "<subcommand> --help" with the file "<program>.<subcommand>-help" beside it
// (exit 2 when there is none) and, for any other call, appends its
// arguments and its QUASTEL_ and WINE environment to "<program>.calls".
// A call whose subcommand has a file "<program>.hold-<subcommand>" writes
// "<program>.holding-<subcommand>" and waits until the hold file goes.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/file_text.h"

namespace kelvoranth::play::testing_support {

inline constexpr std::string_view fake_build_script = R"(#!/bin/sh
help="$0.$1-help"
if [ "$2" = --help ]; then
  if [ -f "$help" ]; then cat "$help"; exit 0; fi
  exit 2
fi
{ printf 'call:'; for a in "$@"; do printf ' %s' "$a"; done; printf '\n'
  env | grep -E '^(QUASTEL_|WINE)' | sort; } >> "$0.calls"
if [ -f "$0.hold-$1" ]; then
  : > "$0.holding-$1"
  i=0; while [ $i -lt 600 ] && [ -f "$0.hold-$1" ]; do sleep 0.1; i=$((i+1)); done
fi
exit $(cat "$0.exit-code" 2>/dev/null || echo 0)
)";

// Writes the script at `program`, with `marker` (bytes the launcher looks
// for in a build's program) after its last line.
inline void write_fake_build(const std::filesystem::path& program, std::string_view marker = {}) {
    kv_test::write_text(program, std::string(fake_build_script) + "exit 0\n" + std::string(marker) + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

inline void write_help(const std::filesystem::path& program, std::string_view subcommand, std::string_view text) {
    kv_test::write_text(program.string() + "." + std::string(subcommand) + "-help", text);
}

inline std::string calls_of(const std::filesystem::path& program) {
    return kv_test::read_text(program.string() + ".calls");
}

}  // namespace kelvoranth::play::testing_support
