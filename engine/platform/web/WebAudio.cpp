#include "engine/platform/web/WebAudio.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/web/WebPage.h"

namespace sprig {
namespace {

class WebAudio final : public AudioBackend {
public:
    explicit WebAudio(bool silent) : silent_(silent) {}

    void preloadMusic(const std::string& path) override {
        if (exists(path) && !silent_) sprig_web_audio_load(path.c_str());
    }
    void playMusic(const std::string& path, bool loop) override {
        if (!exists(path)) return;
        state_ = Music::Playing;
        if (!silent_) sprig_web_audio_music(path.c_str(), loop ? 1 : 0);
    }
    void stopMusic() override {
        state_ = Music::Stopped;
        if (!silent_) sprig_web_audio_music_stop();
    }
    void pauseMusic() override {
        if (state_ != Music::Playing) return;
        state_ = Music::Paused;
        if (!silent_) sprig_web_audio_music_pause();
    }
    void resumeMusic() override {
        if (state_ != Music::Paused) return;
        state_ = Music::Playing;
        if (!silent_) sprig_web_audio_music_resume();
    }
    bool isMusicPlaying() override { return state_ == Music::Playing; }

    void preloadEffect(const std::string& path) override {
        if (exists(path) && !silent_) sprig_web_audio_load(path.c_str());
    }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        if (!exists(path)) return 0;
        const unsigned int id = nextId_++;
        if (!silent_) sprig_web_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
        return id;
    }
    void stopEffect(unsigned int id) override {
        if (id != 0 && !silent_) sprig_web_audio_effect_stop(id);
    }
    void stopAllEffects() override {
        if (!silent_) sprig_web_audio_effects_stop();
    }

private:
    enum class Music { Stopped, Playing, Paused };

    // The packed files are in the page's memory file system; a missing one fails as on the desktop.
    bool exists(const std::string& path) {
        if (path.empty()) return false;  // the game's "wake the audio" call: nothing to hear, nothing to report
        auto it = known_.find(path);
        if (it != known_.end()) return it->second;
        struct stat st;
        const bool ok = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (!ok) log("AUDIO: cannot load %s: %s", path.c_str(), errno == ENOENT ? "no such file" : std::strerror(errno));
        known_[path] = ok;
        return ok;
    }

    const bool silent_;
    Music state_ = Music::Stopped;
    unsigned int nextId_ = 1;
    std::map<std::string, bool> known_;
};

}  // namespace

std::unique_ptr<AudioBackend> createWebAudio(bool silent) { return std::make_unique<WebAudio>(silent); }

}  // namespace sprig
