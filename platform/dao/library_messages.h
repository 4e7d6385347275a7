// Whether the warnings the Jet library writes while reading a file reach the user's terminal.
// They are kept out by default: a damaged file can make the library write hundreds of megabytes
// of them. A tool's option (korvex catalogue --library-messages) or the environment variable
// KORVEX_LIBRARY_MESSAGES=1 lets them through, for a user who wants to see what the library saw.
#pragma once

namespace dao {

inline constexpr const char* kLibraryMessagesVariable = "KORVEX_LIBRARY_MESSAGES";

void ShowLibraryMessages(bool show);
// The switch, else the variable (set to anything but "" or "0").
bool LibraryMessagesShown();

}  // namespace dao
