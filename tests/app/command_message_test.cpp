// The page's message as the shell reads it from the web view's JSON text:
// its name and arguments, and the refusals of a message without a name and
// of one nested deeper than the launcher's reader holds.
#include <gtest/gtest.h>

#include <string>

#include "app/command_message.h"
#include "support/row_name.h"

namespace kelvoranth::app {
namespace {

// An `act` message whose action is `arrays` arrays deep: the message itself
// is two levels more (its object and `args`).
std::string act_nested(std::size_t arrays) {
    return R"({"command":"act","args":{"action":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}}";
}

struct MessageCase {
    std::string name;
    std::string text;
    std::string expected;  // the command's name, or the refusal
};

void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.name; }

class CommandMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(CommandMessages, GiveTheNameOrTheRefusal) {
    const auto read = read_command_message(GetParam().text);
    EXPECT_EQ(read ? read->name : read.error(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CommandMessages,
    testing::Values(MessageCase{"Plain", R"({"command":"snapshot"})", "snapshot"},
                    MessageCase{"AsDeepAsTheReaderHolds", act_nested(max_message_nesting - 2), "act"},
                    MessageCase{"OneLevelDeeper", act_nested(max_message_nesting - 1), std::string(message_too_deep)},
                    MessageCase{"ThirtyThousandDeep", act_nested(30000), std::string(message_too_deep)},
                    MessageCase{"NoName", R"({"args":{}})", std::string(message_without_command)},
                    MessageCase{"NameNotText", R"({"command":7})", std::string(message_without_command)},
                    MessageCase{"NotJson", "null", std::string(message_without_command)}),
    kv_test::RowName{});

TEST(CommandMessage, KeepsTheArgumentsAsSent) {
    const auto read = read_command_message(R"({"command":"log","args":{"from":3,"repo":"a/b"}})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(json::write_compact(read->args.object), R"({"from":3,"repo":"a/b"})");
    EXPECT_FALSE(read->args.is_bytes_payload);
}

}  // namespace
}  // namespace kelvoranth::app
