#pragma once
// The world board's interface, JSON over HTTP:
//   POST /api/climbs      {"version", "seed", "input", "name"[, "score"][, "key"]} -> {"accepted": true,
//                         "score", "rank", "total", "id"} or a 4xx {"accepted": false, "reason"}
//   GET  /api/board?limit=N[&around=ID]  the best N climbs, or the N around one climb, and the "total"
//                         of climbs on the board
//   GET  /api/climbs/ID   everything needed to watch a climb again
//   GET  /healthz
// and, with a web root, the browser build's files. The score is always the server's own replay's; a
// score the client sends is only compared with it.
//
// The key is the game's own random name for one climb. A climb sent again with a key already on the
// board (its first answer was lost on the way) is answered as the first time, with no second replay and
// no second row; a climb without a key is taken as before, every time.
#include <boost/beast/http.hpp>
#include <optional>
#include <string>

#include "server/RateLimiter.h"
#include "server/Storage.h"
#include "server/Verifier.h"

namespace bop42server {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The largest request body: a climb's input (1 MiB) and room for the rest of its JSON.
constexpr std::size_t kMaxBodyBytes = (1u << 20) + 64 * 1024;

// A climb's key: letters, digits, '-' and '_'. Long enough that two games never draw the same one
// (the game draws 32 hex digits), short enough to index.
constexpr std::size_t kMinKeyLength = 16;
constexpr std::size_t kMaxKeyLength = 64;

struct Submission {
    std::string version;
    long long seed = 0;
    std::string input;
    std::string name;
    std::optional<long long> claimedScore;
    std::string key;  // empty: sent without one
};

// Reads a submission's JSON. False with a reason for the client when it is not one.
bool parseSubmission(const std::string& body, Submission& out, std::string& reason);

struct ApiContext {
    Storage& storage;
    Verifier& verifier;
    RateLimiter& limiter;
    std::string webRoot;  // empty: no files served; else an absolute, resolved directory
};

// Answers one request (blocking: storage and replays). `address` is the client's, for the rate limit.
Response handleRequest(const Request& request, const std::string& address, ApiContext& context);

// The file under `root` that `target` names, resolved and checked to be inside it; false when none.
bool resolveWebFile(const std::string& root, const std::string& target, std::string& path);

// The answer to a GET or HEAD of one of the browser build's files under `root` (absolute, resolved; empty:
// none served): its brotli or gzip copy beside it when the client accepts one (Precompressed.h), with
// Content-Encoding and the original's Content-Type, else the file as it is; 404 when there is no file.
Response webFile(const Request& request, const std::string& root);

}  // namespace bop42server
