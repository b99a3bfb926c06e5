#pragma once
// Checks climbs by playing them again, each in a process of its own.
//
// At start, before the server has threads or sockets, a verifier parent is forked. It prepares the game
// once (assets, atlases, pools: the slow part of a cold start) and then, for every climb, forks a
// child from that warm state that replays the one climb and writes its verdict back. A replay that
// crashes, hangs or runs long dies alone: the parent kills a child that outlives its wall time, and no
// replay shares memory with the server or with another replay. At most `parallel` children run at once;
// more climbs wait their turn in the parent.
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace bop42server {

struct VerifierOptions {
    std::string assets;                        // Resources/ root
    int parallel = 2;                          // children at once
    std::chrono::milliseconds wall{10000};     // a replay's wall time
};

struct Verdict {
    enum Kind { Scored, Refused, Failed } kind = Failed;  // Failed: the replay crashed or ran out of time
    bool wrongVersion = false;
    int score = 0;
    unsigned long long frames = 0;
    std::string reason;
};

class Verifier {
public:
    // Forks the verifier parent. ok() is false (error() says why) when it could not start or prepare.
    explicit Verifier(const VerifierOptions& options);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Blocks the calling thread (never an I/O thread) until the climb's verdict is in.
    Verdict verify(const std::string& version, long long seed, const std::string& input);

private:
    VerifierOptions options_;
    int control_ = -1;  // to the verifier parent
    pid_t parent_ = -1;
    std::mutex sendMutex_;
    bool ok_ = false;
    std::string error_;
};

// The verifier parent's loop (in the forked process). Never returns.
[[noreturn]] void runVerifierParent(int control, const VerifierOptions& options);

}  // namespace bop42server
