#pragma once
// SDL turns SIGINT and SIGTERM into a quit event, so a window run ends the way closing the window does
// and the game saves what it must. A hang-up (SIGHUP: the terminal that started the game closed, the
// session ended) goes the same way while one of these lives. A hang-up that was ignored when it was made
// (nohup) stays ignored.
namespace sprig {

class SdlHangUpAsQuit {
public:
    // Call after SDL's event subsystem is up: it forwards only when SDL is handling SIGTERM.
    SdlHangUpAsQuit();
    ~SdlHangUpAsQuit();
    SdlHangUpAsQuit(const SdlHangUpAsQuit&) = delete;
    SdlHangUpAsQuit& operator=(const SdlHangUpAsQuit&) = delete;

private:
    bool installed_ = false;
};

}  // namespace sprig
