#pragma once
// A private scratch directory for a fuzz run, in memory-backed /dev/shm when there is one.
#include <string>

namespace bop42fuzz {

// The directory, made on first use and removed at exit.
const std::string& scratchDir();
// Removes everything inside it.
void emptyScratchDir();

}  // namespace bop42fuzz
