#pragma once
// The game-facing audio: background music and effects by relative file name (resolved through the
// search paths). A sound that cannot be found is logged once and skipped: the game goes on silently.
#include <string>
#include <string_view>
#include <unordered_map>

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
    // Looks sounds up afresh (after the asset root or the search paths changed).
    void forgetResolvedPaths();

private:
    AudioEngine() = default;
    // The full path of a sound, looked up once per name: sounds are played on every landing, so a
    // repeated name costs a hash lookup and no allocation. Empty when the sound is not shipped.
    const std::string& resolve(const char* file);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> resolved_;
    unsigned int generation_ = ~0u;
};

}  // namespace sprig
