// The options that say a mould's answers on the command line — --type, --size, --at, --gaps and
// --thickness — read the same way by `korvex build` (a new mould) and `korvex edit` (changes to a
// recorded one).
#pragma once

#include <string>

#include "korvex/runs/mould_answers.h"

namespace korvex::cli {

// Reads `option` with its value into `changes`. False when it is none of these options; throws
// std::invalid_argument saying what is wrong with a bad value.
bool ReadMouldOption(const std::string& option, const std::string& value,
                     runs::MouldChanges& changes);

}  // namespace korvex::cli
