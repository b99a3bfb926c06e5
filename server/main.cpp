// bop42-server: the world board. Every climb sent to it is played again by the game's own code before
// its score is believed; see Api.h for the interface and Verifier.h for how replays are kept apart.
//
//   bop42-server --port N [--bind ADDR] [--db sqlite:FILE | --db postgresql://...] [--web DIR]
//                [--assets DIR] [--verifiers N] [--submit-rate PER_MINUTE] [--submit-burst N]
//                [--read-timeout-ms MS] [--replay-wall-ms MS]
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "BuildSettings.h"
#include "engine/base/Log.h"
#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/RateLimiter.h"
#include "server/Storage.h"
#include "server/Verifier.h"

namespace {

const char* kUsage =
    "usage: bop42-server --port N [--bind ADDR] [--db sqlite:FILE | --db postgresql://...] [--web DIR]\n"
    "                    [--assets DIR] [--verifiers N] [--submit-rate PER_MINUTE] [--submit-burst N]\n"
    "                    [--read-timeout-ms MS] [--replay-wall-ms MS]\n";

bool number(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The server starts its verifier parent as this same program.
    {
        int control = -1;
        bop42server::VerifierOptions options;
        if (bop42server::readVerifierParentArguments(argc, argv, control, options)) {
            bop42server::runVerifierParent(control, options);
        }
    }
    bop42server::HttpOptions http;
    bop42server::VerifierOptions verifier;
    verifier.parallel = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string db = "sqlite:bop42-board.sqlite";
    std::string web;
    std::string assets;
    double rate = 6, burst = 10;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "SERVER: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const char* v = argv[++i];
        long long n = 0;
        bool good = true;
        if (a == "--port") good = havePort = number(v, 0, 65535, n), http.port = static_cast<unsigned short>(n);
        else if (a == "--bind") http.bind = v;
        else if (a == "--db") db = v;
        else if (a == "--web") web = v;
        else if (a == "--assets") assets = v;
        else if (a == "--verifiers") good = number(v, 1, 256, n), verifier.parallel = static_cast<int>(n);
        else if (a == "--submit-rate") good = number(v, 0, 1000000, n), rate = static_cast<double>(n);
        else if (a == "--submit-burst") good = number(v, 1, 1000000, n), burst = static_cast<double>(n);
        else if (a == "--read-timeout-ms") good = number(v, 1, 3600000, n), http.readTimeout = std::chrono::milliseconds(n);
        else if (a == "--replay-wall-ms") good = number(v, 1, 3600000, n), verifier.wall = std::chrono::milliseconds(n);
        else {
            std::fprintf(stderr, "SERVER: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!good) {
            std::fprintf(stderr, "SERVER: bad value for %s: %s\n", a.c_str(), v);
            return 2;
        }
    }
    if (!havePort) {
        std::fprintf(stderr, "SERVER: --port is needed\n%s", kUsage);
        return 2;
    }
    namespace fs = std::filesystem;
    if (assets.empty()) {
        const char* env = std::getenv("BOP42_RESOURCES");
        const fs::path installed = fs::path(argv[0]).parent_path() / "../share/bop42/Resources";
        std::error_code ec;
        assets = env && *env ? env : fs::is_directory(installed, ec) ? installed.string() : BOP42_SOURCE_RESOURCES;
    }
    if (!web.empty()) {
        std::error_code ec;
        const fs::path root = fs::canonical(web, ec);
        if (ec || !fs::is_directory(root, ec)) {
            std::fprintf(stderr, "SERVER: --web %s is not a directory\n", web.c_str());
            return 2;
        }
        web = root.string();
    }
    ::signal(SIGPIPE, SIG_IGN);
    // A file that may grow no further (a full disk, a size limit) is a failed write, not the end of us.
    ::signal(SIGXFSZ, SIG_IGN);

    // The verifier parent, which forks every replay, is this program again (/proc/self/exe: the
    // binary running now, wherever it was started from).
    verifier.assets = fs::absolute(assets).string();
    bop42server::Verifier verify("/proc/self/exe", verifier);
    if (!verify.ok()) {
        std::fprintf(stderr, "SERVER: %s\n", verify.error().c_str());
        return 1;
    }
    // What the game's code logs here (a name cut to the board's length) goes under the server's prefix.
    sprig::setLogSink([](const std::string& line) { std::fprintf(stderr, "SERVER: game: %s\n", line.c_str()); });
    std::string error;
    auto storage = bop42server::openStorage(db, error);
    if (!storage) {
        std::fprintf(stderr, "SERVER: %s\n", error.c_str());
        return 1;
    }
    bop42server::RateLimiter limiter(rate, burst);
    bop42server::ApiContext context{*storage, verify, limiter, web};
    http.workers = std::max(4, verifier.parallel * 2);
    return bop42server::serve(http, context);
}
