// The message numbers the plug-in shows, and the start-up check that the message table has a
// text for each: an empty or binary Messages.txt would otherwise give blank dialogs and boxes.
#pragma once

#include <string>
#include <vector>

#include "fendrel/core/command_state.h"

namespace fendrel {

// Every number the dialogs, the build and the components look up.
const std::vector<int>& MessageNumbersInUse();

// The numbers in use that s.Messages holds no text for, written as ranges ("1, 2, 500-507");
// empty when every one is there.
std::string MissingMessages(const CommandState& s);

// Throws MessageFileError naming the plug-in's Messages.txt and the missing numbers.
void CheckMessagesInUse(const CommandState& s);

}  // namespace fendrel
