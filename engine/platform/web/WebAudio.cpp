/*
 * Passes the game's music and effect calls on to the page's audio functions. `SoundBookkeeping`
 * holds the music state and hands out effect ids, and its answer decides whether a start, pause or
 * resume reaches the page. In silent mode the bookkeeping still runs, but nothing is sent.
 */
#include "engine/platform/web/WebAudio.h"

#include <string>

#include "engine/platform/common/SoundBookkeeping.h"
#include "engine/platform/web/WebPage.h"

namespace sprig {
namespace {

class WebAudio final : public AudioBackend {
public:
    explicit WebAudio(bool silent) : silent_(silent) {}

    // The packed files are in the page's memory file system; a missing one fails as on the desktop.
    void preloadMusic(const std::string& path) override {
        if (sounds_.fileExists(path) && !silent_) sprig_web_audio_load(path.c_str());
    }
    void playMusic(const std::string& path, bool loop) override {
        // The bookkeeping call stands first in the condition on purpose: with `silent_` tested
        // first, a silent run would skip it and the music state would not advance.
        if (sounds_.startMusic(path) && !silent_) sprig_web_audio_music(path.c_str(), loop ? 1 : 0);
    }
    void stopMusic() override {
        sounds_.stopMusic();
        if (!silent_) sprig_web_audio_music_stop();
    }
    void pauseMusic() override {
        if (sounds_.pauseMusic() && !silent_) sprig_web_audio_music_pause();
    }
    void resumeMusic() override {
        if (sounds_.resumeMusic() && !silent_) sprig_web_audio_music_resume();
    }
    bool isMusicPlaying() override { return sounds_.musicPlaying(); }

    void preloadEffect(const std::string& path) override {
        if (sounds_.fileExists(path) && !silent_) sprig_web_audio_load(path.c_str());
    }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        const unsigned int id = sounds_.startEffect(path);
        // An id of 0 means the effect did not start. The page gets the same id the caller does, so
        // `stopEffect` can name the sound later.
        if (id != 0 && !silent_) sprig_web_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
        return id;
    }
    void stopEffect(unsigned int id) override {
        if (id != 0 && !silent_) sprig_web_audio_effect_stop(id);
    }
    void stopAllEffects() override {
        if (!silent_) sprig_web_audio_effects_stop();
    }

private:
    const bool silent_;
    SoundBookkeeping sounds_;
};

}  // namespace

std::unique_ptr<AudioBackend> createWebAudio(bool silent) { return std::make_unique<WebAudio>(silent); }

}  // namespace sprig
