#pragma once
// Checks climbs by playing them again, each in a process of its own.
//
// A verifier parent runs beside the server: the server's own program started again (fork and exec, so
// nothing of the server's threads comes along) with --verifier-parent. It prepares the game once
// (assets, atlases, pools: the slow part of a cold start) and then, for every climb, forks a child from
// that warm state that replays the one climb and writes its verdict back. Should the verifier parent
// itself die, the next climb starts a new one. A replay that
// crashes, hangs or runs long dies alone: the parent kills a child that outlives its wall time, and no
// replay shares memory with the server or with another replay. At most `parallel` children run at once;
// more climbs wait their turn in the parent.
#include <chrono>
#include <mutex>
#include <string>
#include <vector>
#include <sys/types.h>

namespace bop42server {

struct VerifierOptions {
    std::string assets;                        // Resources/ root
    int parallel = 2;                          // children at once
    std::chrono::milliseconds wall{10000};     // a replay's wall time
};

struct Verdict {
    // Failed: the replay crashed or ran out of time. Unavailable: no verifier could be started.
    enum Kind { Scored, Refused, Failed, Unavailable } kind = Failed;
    bool wrongVersion = false;
    int score = 0;
    unsigned long long frames = 0;
    std::string reason;
};

class Verifier {
public:
    // Starts the verifier parent from `program` (this program's path). ok() is false (error() says
    // why) when it could not start or prepare the game.
    Verifier(const std::string& program, const VerifierOptions& options);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Blocks the calling thread (never an I/O thread) until the climb's verdict is in.
    Verdict verify(const std::string& version, long long seed, const std::string& input);

private:
    Verdict verifyOnce(const std::string& version, long long seed, const std::string& input);
    bool parentAlive();
    bool ensureParent();  // under sendMutex_: the running parent, or a new one
    bool start();  // under startMutex_
    void stop();

    std::string program_;
    VerifierOptions options_;
    std::mutex startMutex_;
    int control_ = -1;  // to the verifier parent
    pid_t parent_ = -1;
    std::mutex sendMutex_;
    bool ok_ = false;
    std::string error_;
};

// The verifier parent's loop, in the program started with --verifier-parent. Never returns.
[[noreturn]] void runVerifierParent(int control, const VerifierOptions& options);
// The program's arguments that start a verifier parent on `control`, and reading them back.
std::vector<std::string> verifierParentArguments(int control, const VerifierOptions& options);
bool readVerifierParentArguments(int argc, char** argv, int& control, VerifierOptions& options);

}  // namespace bop42server
