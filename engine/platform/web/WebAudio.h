#pragma once
// Sound through the page's WebAudio. The music's state is kept here, so the game sees the same playing,
// paused and stopped music as on the desktop even before the browser lets sound start.
// The page brings the sounds in after the title: music asked for before its file has arrived starts
// when it arrives (checked once a frame, in `poll`), in the state the game left it; an effect whose
// file has not arrived is not heard, as it would no longer belong to its moment.
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/common/SoundBookkeeping.h"
#include "engine/platform/Platform.h"

namespace sprig {

class WebAudio final : public AudioBackend {
public:
    // `silent`: no sound at all (a scripted run), with the same states and effect ids.
    explicit WebAudio(bool silent) : silent_(silent) {}

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override { return sounds_.musicPlaying(); }
    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;

    // Starts the music that was waiting for its file, once the file is there.
    void poll();

private:
    struct WaitingMusic {
        std::string path;
        bool loop;
    };
    const bool silent_;
    SoundBookkeeping sounds_;
    std::optional<WaitingMusic> waiting_;
};

}  // namespace sprig
