#pragma once
// HTTP/1.1 on Boost.Beast: I/O threads read and write; the answers (storage, replays) are worked out on
// a pool of worker threads, so a slow replay never holds up another connection's reads. A request's
// header and body must arrive within the read timeout, else the connection is closed: a slow client
// cannot hold anything for long.
#include <chrono>
#include <string>

#include "server/Api.h"

namespace bop42server {

struct HttpOptions {
    std::string bind = "127.0.0.1";
    unsigned short port = 8642;
    int ioThreads = 2;
    int workers = 8;
    std::chrono::milliseconds readTimeout{10000};
};

// Serves until SIGINT or SIGTERM. Returns the program's exit status (2 when the port cannot be bound).
int serve(const HttpOptions& options, ApiContext& context);

}  // namespace bop42server
