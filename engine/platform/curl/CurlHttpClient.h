#pragma once
// The desktop's requests: libcurl on one worker thread, answers kept until the main thread asks.
#include <memory>

#include "engine/net/HttpClient.h"

namespace sprig {

// `lockstep`: every answer is delivered in the frame after its request, the frame waiting for it (up to
// the request's timeout). For headless runs, which never read a real clock and must play the same every
// time; a window run never waits, its answers come in whichever frame they arrive.
std::unique_ptr<HttpClient> createCurlHttpClient(bool lockstep);

}  // namespace sprig
