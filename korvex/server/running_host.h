// The command line's view of a running host: `korvex dump --running OUT.json` and
// `korvex save --running FILE` ask the host that serves this user's automation socket for its
// drawing's dump or to save its drawing, through the same protocol as any other client.
#pragma once

#include <filesystem>
#include <string>

namespace korvex::server {

// The running drawing's dump, exactly as the host writes it to a file. Throws com::ComError when no
// host runs (naming the socket) or the host refuses.
std::string RunningDumpText();
// The running host saves its drawing to `file` (made absolute here, written by the host).
void SaveRunning(const std::filesystem::path& file);

}  // namespace korvex::server
