#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "Game/Climb/ClimbReplay.h"
#include "engine/base/Log.h"

namespace bop42server {
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads to EOF; false when `deadline` passes first or the read fails.
bool readAll(int fd, std::string& out, std::size_t cap, std::chrono::steady_clock::time_point deadline) {
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > cap) return false;
    }
}

bool sendFd(int socket, int fd) {
    char byte = 'j';
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    for (;;) {
        const ssize_t n = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n == 1;
    }
}

// -1 on EOF or error.
int receiveFd(int socket) {
    char byte = 0;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do n = ::recvmsg(socket, &msg, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return -1;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    if (!c || c->cmsg_type != SCM_RIGHTS) return -2;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(c), sizeof(int));
    return fd;
}

// The job's words: version, NUL, seed, NUL, input.
std::string encodeJob(const std::string& version, long long seed, const std::string& input) {
    std::string job = version;
    job += '\0';
    job += std::to_string(seed);
    job += '\0';
    job += input;
    return job;
}

// In the replay's child: one climb, its verdict on `fd`, then _exit.
[[noreturn]] void replayOne(ClimbReplayer& replayer, int fd, const VerifierOptions& options) {
    // The game's own log lines are no business of the server's log.
    if (int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    // A replay that ran away is stopped by the kernel too, whatever happens to the parent.
    const rlim_t cpu = static_cast<rlim_t>(options.wall.count() / 1000 + 2);
    rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    std::string job;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    if (!readAll(fd, job, kMaxClimbBytes + 4096, deadline)) _exit(3);
    const std::size_t a = job.find('\0');
    const std::size_t b = a == std::string::npos ? a : job.find('\0', a + 1);
    if (b == std::string::npos) _exit(3);
    const std::string version = job.substr(0, a);
    const long long seed = std::strtoll(job.c_str() + a + 1, nullptr, 10);
    const ClimbVerdict v = replayer.replay(version, seed, job.substr(b + 1));
    const std::string answer = std::string(v.scored ? "1 " : "0 ") + (v.wrongVersion ? "1 " : "0 ") +
                               std::to_string(v.score) + " " + std::to_string(v.frames) + "\n" + v.reason;
    writeAll(fd, answer.data(), answer.size());
    _exit(0);
}

}  // namespace

[[noreturn]] void runVerifierParent(int control, const VerifierOptions& options) {
    ::signal(SIGPIPE, SIG_IGN);
    // Nothing of the game may print into the server's log as if it were the server.
    if (int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    // The game's own log lines (it says what it loads) are no business of the server's log.
    sprig::setLogSink([](const std::string&) {});
    ClimbLimits limits;
    limits.maxWall = options.wall;
    ClimbReplayer replayer(options.assets, limits);
    const char ready = replayer.ok() ? 'R' : 'E';
    writeAll(control, &ready, 1);
    if (!replayer.ok()) {
        std::fprintf(stderr, "SERVER: the verifier cannot prepare the game: %s\n", replayer.error().c_str());
        _exit(1);
    }

    struct Child {
        int fd;
        std::chrono::steady_clock::time_point deadline;
    };
    std::map<pid_t, Child> running;
    std::deque<int> waiting;
    bool open = true;
    while (open || !running.empty() || !waiting.empty()) {
        // Reap and time out.
        for (;;) {
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, WNOHANG);
            if (pid <= 0) break;
            auto it = running.find(pid);
            if (it == running.end()) continue;
            ::close(it->second.fd);  // a child that died without answering: the server reads EOF
            running.erase(it);
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& [pid, child] : running) {
            if (now > child.deadline) ::kill(pid, SIGKILL);
        }
        while (!waiting.empty() && static_cast<int>(running.size()) < options.parallel) {
            const int fd = waiting.front();
            waiting.pop_front();
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(control);
                for (int other : waiting) ::close(other);
                for (auto& [p, c] : running) ::close(c.fd);
                replayOne(replayer, fd, options);
            }
            if (pid < 0) {
                ::close(fd);  // no process for it: the server reads EOF and says so
                continue;
            }
            running[pid] = {fd, std::chrono::steady_clock::now() + options.wall + std::chrono::seconds(1)};
        }
        pollfd p{control, POLLIN, 0};
        const int r = ::poll(open ? &p : nullptr, open ? 1 : 0, 20);
        if (r > 0 && open) {
            const int fd = receiveFd(control);
            if (fd == -1) {
                // The server is gone: nobody will read these verdicts.
                open = false;
                for (auto& [pid, child] : running) ::kill(pid, SIGKILL);
                for (int w : waiting) ::close(w);
                waiting.clear();
            } else if (fd >= 0) {
                waiting.push_back(fd);
            }
        }
    }
    _exit(0);
}

std::vector<std::string> verifierParentArguments(int control, const VerifierOptions& options) {
    return {"--verifier-parent", std::to_string(control), options.assets, std::to_string(options.parallel),
            std::to_string(options.wall.count())};
}

bool readVerifierParentArguments(int argc, char** argv, int& control, VerifierOptions& options) {
    if (argc != 6 || std::strcmp(argv[1], "--verifier-parent") != 0) return false;
    control = std::atoi(argv[2]);
    options.assets = argv[3];
    options.parallel = std::max(1, std::atoi(argv[4]));
    options.wall = std::chrono::milliseconds(std::max(1L, std::atol(argv[5])));
    return control >= 0;
}

Verifier::Verifier(const std::string& program, const VerifierOptions& options) : program_(program), options_(options) {
    std::lock_guard<std::mutex> lock(startMutex_);
    ok_ = start();
}

Verifier::~Verifier() { stop(); }

void Verifier::stop() {
    if (control_ >= 0) ::close(control_);  // the parent sees EOF, stops its children and exits
    control_ = -1;
    if (parent_ > 0) {
        int status = 0;
        ::waitpid(parent_, &status, 0);
    }
    parent_ = -1;
}

bool Verifier::start() {
    stop();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        error_ = std::string("socketpair: ") + std::strerror(errno);
        return false;
    }
    // Everything the child needs is made before the fork: between fork and exec only calls that are
    // safe in a copy of a process with threads.
    const std::vector<std::string> words = verifierParentArguments(pair[1], options_);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_.c_str()));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    parent_ = ::fork();
    if (parent_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    if (parent_ == 0) {
        // Only this end goes along: not the server's sockets, not its database.
        if (pair[1] > 3) ::close_range(3, static_cast<unsigned>(pair[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(pair[1]) + 1, ~0u, 0);
        ::fcntl(pair[1], F_SETFD, 0);  // and it stays open across the exec
        ::execv(program_.c_str(), argv.data());
        _exit(127);
    }
    ::close(pair[1]);
    control_ = pair[0];
    char ready = 0;
    ssize_t n;
    do n = ::read(control_, &ready, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1 || ready != 'R') {
        error_ = "the verifier could not prepare the game (see its message above)";
        stop();
        return false;
    }
    std::fprintf(stderr, "SERVER: verifier parent %d ready\n", static_cast<int>(parent_));
    return true;
}

bool Verifier::ensureParent() {
    std::lock_guard<std::mutex> lock(startMutex_);
    pollfd p{control_, POLLIN, 0};
    if (control_ >= 0 && (::poll(&p, 1, 0) == 0 || (p.revents & (POLLHUP | POLLERR)) == 0)) {
        return true;  // another climb started it already
    }
    std::fprintf(stderr, "SERVER: the verifier parent is gone; starting another\n");
    return start();
}

bool Verifier::parentAlive() {
    std::lock_guard<std::mutex> lock(startMutex_);
    if (control_ < 0) return false;
    // The parent's end of the socket closes as it dies, before the climbs it held are let go: a climb
    // whose answer never came finds the hang-up already there.
    pollfd p{control_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0 || (p.revents & (POLLHUP | POLLERR)) == 0;
}

Verdict Verifier::verify(const std::string& version, long long seed, const std::string& input) {
    Verdict v = verifyOnce(version, seed, input);
    // A climb that was with a verifier parent when it died is sent again, to the one started after it.
    if (v.kind == Verdict::Failed && !parentAlive()) {
        {
            std::lock_guard<std::mutex> sending(sendMutex_);
            if (!ensureParent()) {
                v.kind = Verdict::Unavailable;
                v.reason = "the verifier is not running";
                return v;
            }
        }
        v = verifyOnce(version, seed, input);
    }
    return v;
}

Verdict Verifier::verifyOnce(const std::string& version, long long seed, const std::string& input) {
    Verdict v;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        v.kind = Verdict::Unavailable;
        v.reason = "the verifier is not running";
        return v;
    }
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        bool sent = control_ >= 0 && sendFd(control_, pair[1]);
        // The verifier parent is gone: a new one, then this climb goes to it.
        if (!sent) sent = ensureParent() && sendFd(control_, pair[1]);
        if (!sent) {
            ::close(pair[0]);
            ::close(pair[1]);
            v.kind = Verdict::Unavailable;
            v.reason = "the verifier is not running";
            return v;
        }
    }
    ::close(pair[1]);
    const std::string job = encodeJob(version, seed, input);
    // The child reads the whole job first; a failed write means it died already, which the read shows.
    if (writeAll(pair[0], job.data(), job.size())) ::shutdown(pair[0], SHUT_WR);
    std::string answer;
    // Waiting climbs count too: a queue of them may be ahead of this one.
    const auto deadline = std::chrono::steady_clock::now() + options_.wall * 4 + std::chrono::seconds(5);
    const bool read = readAll(pair[0], answer, 65536, deadline);
    ::close(pair[0]);
    const std::size_t nl = answer.find('\n');
    int scored = 0, wrong = 0, score = 0;
    unsigned long long frames = 0;
    if (!read || nl == std::string::npos ||
        std::sscanf(answer.c_str(), "%d %d %d %llu", &scored, &wrong, &score, &frames) != 4) {
        v.reason = "the replay did not finish (it crashed or ran out of time)";
        return v;
    }
    v.kind = scored ? Verdict::Scored : Verdict::Refused;
    v.wrongVersion = wrong != 0;
    v.score = score;
    v.frames = frames;
    v.reason = answer.substr(nl + 1);
    return v;
}

}  // namespace bop42server
