#pragma once
// What an audio backend without a mixer of its own keeps of the game's sounds: whether each file is
// there, the music's state and the effect ids. A file that is not there fails as it would with sound:
// one "AUDIO: cannot load" line, then nothing. Platform-neutral, so a silent run and the page agree.
#include <map>
#include <string>

namespace sprig {

class SoundBookkeeping {
public:
    // False for "" (the game's "wake the audio" call, which says nothing) and for a missing file.
    bool fileExists(const std::string& path);

    // False, and the music unchanged, when the file is not there.
    bool startMusic(const std::string& path);
    void stopMusic() { music_ = Music::Stopped; }
    // True when playing music was paused; paused or stopped music stays as it is.
    bool pauseMusic();
    // True when paused music plays again.
    bool resumeMusic();
    bool musicPlaying() const { return music_ == Music::Playing; }

    // The new effect's id, or 0 when the file is not there.
    unsigned int startEffect(const std::string& path);

private:
    enum class Music { Stopped, Playing, Paused };

    Music music_ = Music::Stopped;
    unsigned int nextEffectId_ = 1;
    std::map<std::string, bool> known_;  // each path asked about, and whether it was there
};

}  // namespace sprig
