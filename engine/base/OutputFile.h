#pragma once
// Output files (screenshots, dumps, recordings): written whole, or not left behind at all.
#include <string>
#include <string_view>

namespace sprig {

// Writes `bytes` to `path`, replacing what was there. On failure the partial file is removed and `reason`
// is the system's reason ("No space left on device").
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// Removes what a failed write left at `path`: a regular file only, never a device written through.
void removePartialFile(const std::string& path);

}  // namespace sprig
