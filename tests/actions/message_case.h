#pragma once
// One row of the message tables: a message as the page would send it, and
// either the decoded action in its compact text (`type` first, then every
// field in declaration order, none as null) or the exact refusal text.

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kelvoranth::actions::testing_rows {

struct MessageCase {
    std::string_view message;
    std::string_view expected;
};

inline void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.message; }

// The compact text of the decoded action, or the refusal's text.
std::string decode_outcome(std::string_view message);

class ActionMessages : public ::testing::TestWithParam<MessageCase> {};

// The rows of each area, for the tables and for the checks over all of them.
std::span<const MessageCase> envelope_rows();
std::span<const MessageCase> list_and_queue_rows();
std::span<const MessageCase> play_and_switch_rows();
std::span<const MessageCase> developer_and_bench_rows();
std::span<const MessageCase> project_rows();
std::span<const MessageCase> launch_rows();
std::span<const MessageCase> preset_folder_and_saves_rows();

}  // namespace kelvoranth::actions::testing_rows
