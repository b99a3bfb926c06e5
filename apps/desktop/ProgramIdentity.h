#pragma once
// Bop42 as the engine's runner sees it: its name on stderr, its window title, its data folder and store
// file, and where its Resources are found. The desktop and the browser program share it.
#include "engine/app/AppIdentity.h"

sprig::AppIdentity programIdentity();
