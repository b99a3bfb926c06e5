#pragma once
// The game-facing audio: background music and effects by relative file name (resolved through the
// search paths). A sound that cannot be found is logged once and skipped: the game goes on silently.
#include <string>
#include <unordered_set>

namespace sprig {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    void preloadBackgroundMusic(const char* file);
    void playBackgroundMusic(const char* file, bool loop);
    // Stops the music; its data stays loaded unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    void preloadEffect(const char* file);
    // The effect's id, or 0 when nothing plays (an empty name plays nothing and says nothing).
    unsigned int playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int id);
    void stopAllEffects();

private:
    AudioEngine() = default;
    std::string resolve(const char* file);
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace sprig
