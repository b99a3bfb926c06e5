#pragma once
#include "engine/platform/null/NullPlatform.h"

namespace bop42bench {

// Installs a 640×960 null platform and a design resolution of 640 wide on the director.
sprig::NullPlatform& installNullPlatform();

}  // namespace bop42bench
