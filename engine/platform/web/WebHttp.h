#pragma once
// The browser's requests: the page's fetch, answers queued on the page until the main thread takes
// them between frames. A page cannot wait, so settle() only delivers what has come.
#include <memory>

#include "engine/net/HttpClient.h"

namespace sprig {

std::unique_ptr<HttpClient> createWebHttpClient();

}  // namespace sprig
