/*
 * Passes a hang-up on as SIGTERM while the object lives. The constructor queries both signals and
 * installs its handler only when SIGHUP has the default action and SIGTERM a real handler; the
 * destructor undoes only that. On systems without SIGHUP both do nothing.
 */
#include "engine/platform/sdl/SdlHangUp.h"

#include <csignal>

#if defined(__unix__) || defined(__APPLE__)
#include <signal.h>
#define SPRIG_HAS_SIGHUP 1
#endif

namespace sprig {

#ifdef SPRIG_HAS_SIGHUP
namespace {

// raise() may be called from a signal handler; SDL's own SIGTERM handler then queues the quit.
extern "C" void hangUpAsTerminate(int) { std::raise(SIGTERM); }

bool isDefault(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

bool isHandled(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) return false;
    if (current.sa_flags & SA_SIGINFO) return current.sa_sigaction != nullptr;
    return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

}  // namespace

SdlHangUpAsQuit::SdlHangUpAsQuit() {
    // With SIGTERM at its default the forwarded signal would still kill the process; with it
    // ignored the hang-up would be lost.
    if (!isDefault(SIGHUP) || !isHandled(SIGTERM)) return;
    struct sigaction forward {};
    forward.sa_handler = hangUpAsTerminate;
    sigemptyset(&forward.sa_mask);
    installed_ = ::sigaction(SIGHUP, &forward, nullptr) == 0;
}

SdlHangUpAsQuit::~SdlHangUpAsQuit() {
    if (!installed_) return;
    struct sigaction original {};
    // The constructor replaced nothing but SIG_DFL, so that goes back.
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    ::sigaction(SIGHUP, &original, nullptr);
}
#else
SdlHangUpAsQuit::SdlHangUpAsQuit() = default;
SdlHangUpAsQuit::~SdlHangUpAsQuit() = default;
#endif

}  // namespace sprig
