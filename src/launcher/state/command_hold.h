#pragma once
// launcher/state/command_hold.h: what the window knows of a command in a
// terminal that holds its data folder (the command lock): the command's
// words, the stage of its job and its last log lines. While one holds it,
// the window starts nothing on the folder. Data only; read and set under
// the state lock.

#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::state {

struct CommandHold {
    std::string words;               // "install owner/game"; empty when the holder left none
    std::string stage;               // its job's step text, empty until it wrote one
    std::vector<std::string> lines;  // its job's last log lines, oldest first

    friend bool operator==(const CommandHold&, const CommandHold&) = default;
};

// The refusal of an action that would change the data folder meanwhile.
[[nodiscard]] std::string command_hold_refusal(const CommandHold& hold);

}  // namespace kelvoranth::state
