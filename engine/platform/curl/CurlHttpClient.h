#pragma once
// The desktop's requests: libcurl on one worker thread, answers kept until the main thread asks.
#include <memory>

#include "engine/net/HttpClient.h"

namespace sprig {

std::unique_ptr<HttpClient> createCurlHttpClient();

}  // namespace sprig
