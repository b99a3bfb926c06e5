#pragma once
// Requests to a web service, answered later on the main thread: the game never waits for the network.
//
// A backend does the work wherever it likes (a worker thread on the desktop, the page's fetch in the
// browser) and keeps each answer until the director's next frame hands it over through deliver(), so
// every callback runs on the main thread between two frames, like an input event.
#include <functional>
#include <string>

namespace sprig {

struct HttpResponse {
    // The HTTP status; 0 when the server could not be reached at all (then `error` says why).
    int status = 0;
    std::string body;
    std::string error;
    // Seconds the server asked to wait before the next try (Retry-After), 0 when it said nothing.
    int retryAfter = 0;

    bool reached() const { return status != 0; }
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;            // sent as application/json when not empty
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;
    // Queues the request and returns at once; `done` runs on the main thread from deliver().
    virtual void send(const HttpRequest& request, Callback done) = 0;
    // Runs the callbacks of the requests that have finished since the last call.
    virtual void deliver() = 0;
    // At the end of a run: waits up to `seconds` for the requests still under way (a backend that
    // cannot wait returns at once), then delivers what has finished.
    virtual void settle(double seconds) = 0;
    // Requests sent and not yet delivered.
    virtual int pending() const = 0;
};

}  // namespace sprig
