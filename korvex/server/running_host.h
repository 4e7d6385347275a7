// The command line's view of a running host: `korvex dump --running OUT.json` and
// `korvex save --running FILE` ask the host that serves this user's automation socket to dump or
// save its drawing, through the same protocol as any other client.
#pragma once

#include <filesystem>

namespace korvex::server {

// Writes the running drawing's dump to `out` (atomically: temporary file, then rename). Throws
// com::ComError when no host runs (naming the socket) or the host refuses, std::runtime_error when
// `out` cannot be written.
void DumpRunning(const std::filesystem::path& out);
// The running host saves its drawing to `file` (made absolute here, written by the host).
void SaveRunning(const std::filesystem::path& file);

}  // namespace korvex::server
