#include "engine/platform/web/WebAudio.h"

#include "engine/platform/web/WebPage.h"

namespace sprig {
namespace {

// The file's bytes are in the page's memory file system (it is not in a group still on its way).
bool arrived(const std::string& path) {
    const float arrival = sprig_web_asset_arrival(path.c_str());
    return arrival < 0 || arrival >= 1;
}

}  // namespace

// The packed files are in the page's memory file system; a missing one fails as on the desktop.
void WebAudio::preloadMusic(const std::string& path) {
    if (sounds_.fileExists(path) && !silent_ && arrived(path)) sprig_web_audio_load(path.c_str());
}

void WebAudio::playMusic(const std::string& path, bool loop) {
    waiting_.reset();
    if (!sounds_.startMusic(path) || silent_) return;
    if (arrived(path)) sprig_web_audio_music(path.c_str(), loop ? 1 : 0);
    else waiting_ = WaitingMusic{path, loop};
}

void WebAudio::stopMusic() {
    sounds_.stopMusic();
    waiting_.reset();
    if (!silent_) sprig_web_audio_music_stop();
}

void WebAudio::pauseMusic() {
    if (sounds_.pauseMusic() && !silent_) sprig_web_audio_music_pause();
}

void WebAudio::resumeMusic() {
    if (sounds_.resumeMusic() && !silent_) sprig_web_audio_music_resume();
}

void WebAudio::preloadEffect(const std::string& path) {
    if (sounds_.fileExists(path) && !silent_ && arrived(path)) sprig_web_audio_load(path.c_str());
}

unsigned int WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const unsigned int id = sounds_.startEffect(path);
    if (id != 0 && !silent_ && arrived(path)) sprig_web_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
    return id;
}

void WebAudio::stopEffect(unsigned int id) {
    if (id != 0 && !silent_) sprig_web_audio_effect_stop(id);
}

void WebAudio::stopAllEffects() {
    if (!silent_) sprig_web_audio_effects_stop();
}

void WebAudio::poll() {
    if (!waiting_ || !arrived(waiting_->path)) return;
    const WaitingMusic music = *waiting_;
    waiting_.reset();
    sprig_web_audio_music(music.path.c_str(), music.loop ? 1 : 0);
    // Paused while it waited (the page went to the background): it starts paused, and the game's
    // resume brings it in.
    if (!sounds_.musicPlaying()) sprig_web_audio_music_pause();
}

}  // namespace sprig
