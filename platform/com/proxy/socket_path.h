// Where the host's automation socket lives and the checks that keep it private: one socket per
// user, $KORVEX_SOCKET when set (tests, several hosts), else $XDG_RUNTIME_DIR/korvex.sock, else
// /tmp/korvex-<uid>/korvex.sock in a 0700 folder of the user's own.
#pragma once

#include <filesystem>

namespace com::proxy {

inline constexpr const char* kSocketEnv = "KORVEX_SOCKET";
inline constexpr const char* kSocketName = "korvex.sock";

std::filesystem::path AutomationSocketPath();

// The folder that holds the socket must be a real folder (not a symlink), owned by this user and
// writable by no one else. With `create`, a missing folder is made 0700. Throws com::ComError
// naming the folder and what is wrong with it.
void CheckSocketFolder(const std::filesystem::path& folder, bool create);

}  // namespace com::proxy
