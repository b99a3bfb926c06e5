#pragma once
// Output files (screenshots, dumps, recordings, the log): written whole, or not left behind at all.
#include <cstdio>
#include <string>
#include <string_view>

namespace sprig {

// Opens `path` for writing, replacing what was there. Never waits: a pipe that nobody reads (which a
// plain open would wait on forever) fails at once with reason "it is a pipe that nobody reads". On
// failure returns null and `reason` is the system's reason ("No such file or directory").
std::FILE* openOutputFile(const std::string& path, std::string& reason);

// Writes `bytes` to `path`, replacing what was there. On failure the partial file is removed and `reason`
// is the system's reason ("No space left on device").
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// Removes what a failed write left at `path`: a regular file only, never a device written through.
void removePartialFile(const std::string& path);

}  // namespace sprig
