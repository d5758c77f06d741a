/*
 * Turns a message into one string, the rewritten action or the refusal, so a single parameterised
 * test can compare successes and failures alike with the expected column of the row tables.
 */
#include "actions/message_case.h"

#include "actions/actions.h"

namespace kelvoranth::actions::testing_rows {

std::string decode_outcome(std::string_view message) {
    const auto tree = json::parse_text(message);
    // The prefix tells text that is not JSON apart from a refusal by decode_action, whose text is
    // returned bare.
    if (!tree) return "not JSON: " + tree.error().text();
    const auto action = decode_action(*tree);
    if (!action) return action.error().text();
    return write_action(*action);
}

// The body is defined once here, and the table files instantiate it with their own rows.
TEST_P(ActionMessages, DecodesOrRefusesWithTheExactText) {
    EXPECT_EQ(decode_outcome(GetParam().message), GetParam().expected);
}

}  // namespace kelvoranth::actions::testing_rows
