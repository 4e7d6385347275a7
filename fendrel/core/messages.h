// The message table: every text the plug-in shows or writes comes from "Messages.txt" in the
// plug-in's folder, looked up by number.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fendrel/core/command_state.h"

namespace fendrel {

// A message file that cannot be read, or a line whose number is outside 0 to 1000. The text names
// the file (and the line).
class MessageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads `file` into `table`. A line holding an apostrophe is a comment; a line without a comma is
// skipped; otherwise the number the line begins with (read as far as it goes, halves rounded to
// the even neighbour) selects the entry and everything after the first comma is its text. Lines
// whose first comma lies at position 1000 or later are skipped. Throws MessageFileError; entries
// stored before the failing line stay.
void ReadMessageFile(const std::filesystem::path& file,
                     std::array<std::string, kMessageCount>& table);

// The plug-in's folder followed by "Messages.txt", into s.Messages.
void Readmess(CommandState& s);

// The text of a message number (empty outside the table).
const std::string& Msg(const CommandState& s, int number);

}  // namespace fendrel
