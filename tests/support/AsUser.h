#pragma once
// Runs part of a test as another user, the way e2e::runAs runs the program: a root test run (CI's) would
// otherwise write through every permission and never see what a player's account sees. The part runs
// in a forked child that drops root for good (groups, group, user), so nothing leaks back.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace bop42test {

constexpr unsigned kNobody = 65534;

// `body` in a child process as `user` (the caller must be root). Returns what the body returned: ""
// when its checks held, else their failures; or why the child did not get to run it.
inline std::string inChildAs(unsigned user, const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe to the child";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "could not fork";
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
            report = "could not become user " + std::to_string(user);
        } else {
            report = body();
        }
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(pipeFds[1], report.data() + done, report.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);  // no test framework teardown in the child
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return report + "the child ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

}  // namespace bop42test
