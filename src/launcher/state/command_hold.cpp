/*
 * Builds the sentence that refuses a change while a terminal command holds the data folder,
 * quoting the command's words when known.
 */
#include "launcher/state/command_hold.h"

namespace kelvoranth::state {

std::string command_hold_refusal(const CommandHold& hold) {
    if (hold.words.empty())
        return "A command in a terminal is changing Kelvoranth's data; this window changes nothing until it ends.";
    return "A command in a terminal is changing Kelvoranth's data (" + hold.words +
           "); this window changes nothing until it ends.";
}

}  // namespace kelvoranth::state
