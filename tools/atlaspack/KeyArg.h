#pragma once
// The atlas key as the build setting spells it: four 32-bit parts, "0x...,0x...,0x...,0x...".
#include <string>

#include "engine/assets/AtlasContainer.h"

namespace bop42tools {

// False (with a message in `error`) unless `text` holds exactly four comma-separated 32-bit numbers.
bool parseAtlasKey(const std::string& text, sprig::AtlasKey& key, std::string& error);

}  // namespace bop42tools
