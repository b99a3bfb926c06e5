/*
 * Plays the game's music and effects through SDL_mixer, or only keeps track of them when there is
 * no device or silence is asked for. createSdlAudio opens the device and picks the backend:
 * MixerAudio when the mixer runs in float, SilentAudio in every other case. MixerAudio loads a
 * file at its first use, keeps it until the backend is destroyed, and gives each effect a channel
 * and an id. The mixed sound passes through limit() on the mixer's own thread, while the other
 * methods run on the caller's.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/MixLimiter.h"
#include "engine/platform/common/SoundBookkeeping.h"
#include "engine/base/Log.h"

namespace sprig {
namespace {

// How many effects can sound at once; one more takes over the oldest one's channel.
constexpr int kChannels = 32;

// One "cannot load" line per path, as music or as an effect.
class LoadFailures {
public:
    void report(const std::string& path, const std::string& reason) {
        if (reported_.insert(path).second) log("AUDIO: cannot load %s: %s", path.c_str(), reason.c_str());
    }

private:
    std::set<std::string> reported_;
};

// Music state and effect ids without a device. A file that is not there fails as it would with sound.
class SilentAudio final : public AudioBackend {
public:
    // The result is not needed: the call is made for the log line a missing file gives.
    void preloadMusic(const std::string& path) override { sounds_.fileExists(path); }
    void playMusic(const std::string& path, bool loop) override { sounds_.startMusic(path); }
    void stopMusic() override { sounds_.stopMusic(); }
    void pauseMusic() override { sounds_.pauseMusic(); }
    void resumeMusic() override { sounds_.resumeMusic(); }
    bool isMusicPlaying() override { return sounds_.musicPlaying(); }
    void preloadEffect(const std::string& path) override { sounds_.fileExists(path); }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        return sounds_.startEffect(path);
    }
    void stopEffect(unsigned int id) override {}
    void stopAllEffects() override {}

private:
    SoundBookkeeping sounds_;
};

class MixerAudio final : public AudioBackend {
public:
    // rate and channels are what the device was really opened with. limit() is hooked in last,
    // when limiter_ and channels_ are ready, since the mixer's thread may call it at once.
    MixerAudio(int rate, int channels) : limiter_(rate, channels), channels_(channels) {
        Mix_AllocateChannels(kChannels);
        channelIds_.assign(kChannels, 0);
        // The voices are summed in float, which holds a sum above full scale; the limiter brings it
        // under before the device gets it.
        Mix_SetPostMix(&MixerAudio::limit, this);
    }
    ~MixerAudio() override {
        // The hook goes first, because the mixer's thread calls limit() on this object. Sounds are
        // halted before their chunks and music are freed, and the rest undoes createSdlAudio in
        // reverse order.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preloadMusic(const std::string& path) override { loadMusic(path); }
    void playMusic(const std::string& path, bool loop) override {
        Mix_Music* music = loadMusic(path);
        if (!music) return;
        // For music 1 plays the track once, while for an effect's Mix_PlayChannel 0 does; -1
        // repeats without end in both.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) log("AUDIO: cannot play %s: %s", path.c_str(), Mix_GetError());
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    // Mix_PlayingMusic() stays true while paused.
    bool isMusicPlaying() override { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

    void preloadEffect(const std::string& path) override { loadChunk(path); }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return 0;
        if (pitch != 1.0f && !warnedPitch_) {
            log("AUDIO: effect pitch %.2f is not supported; playing at normal pitch", pitch);
            warnedPitch_ = true;
        }
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) channel = Mix_GroupOldest(-1);  // all busy: the oldest sound gives way
        if (channel < 0) return 0;
        // SDL_mixer drops a channel's panning when its sound ends, so the old sound has to end
        // before the new panning is set; otherwise it would also be heard at the new volume for a
        // moment.
        Mix_HaltChannel(channel);
        // Adding 0.5 rounds to the nearest step of 0 to 128: gain 0.7 gives 89.6, then 90.1, so
        // 90.
        Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        const float p = std::clamp(pan, -1.0f, 1.0f);
        // Only the far side is turned down: pan 0.5 gives left 127 and right 255, pan -1 gives
        // left 255 and right 0.
        const auto left = static_cast<Uint8>(p > 0 ? 255.0f * (1.0f - p) : 255.0f);
        const auto right = static_cast<Uint8>(p < 0 ? 255.0f * (1.0f + p) : 255.0f);
        Mix_SetPanning(channel, left, right);
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            log("AUDIO: cannot play %s: %s", path.c_str(), Mix_GetError());
            return 0;
        }
        const unsigned int id = nextId_++;
        // Overwrites the id of the sound that had the channel, so a later stopEffect() with that
        // id cannot halt the new one.
        channelIds_[static_cast<std::size_t>(channel)] = id;
        return id;
    }
    void stopEffect(unsigned int id) override {
        // 0 marks a channel without an effect, so searching for it would match those slots.
        if (id == 0) return;
        for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
            if (channelIds_[ch] == id) {
                // A channel that finished and was not reused still carries the id; halting it is harmless.
                Mix_HaltChannel(static_cast<int>(ch));
                channelIds_[ch] = 0;
            }
        }
    }
    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        std::fill(channelIds_.begin(), channelIds_.end(), 0u);
    }

private:
    Mix_Music* loadMusic(const std::string& path) {
        if (path.empty()) return nullptr;
        auto it = music_.find(path);
        if (it != music_.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) failures_.report(path, Mix_GetError());
        music_[path] = music;  // a failure is remembered too: no retry, no second log line
        return music;
    }
    Mix_Chunk* loadChunk(const std::string& path) {
        if (path.empty()) return nullptr;
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) failures_.report(path, Mix_GetError());
        // The map owns the chunk until the destructor frees it, so a chunk still playing on a
        // channel stays valid.
        chunks_[path] = chunk;
        return chunk;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    static void limit(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<MixerAudio*>(self);
        // Bytes become frames: 8192 bytes are 2048 floats, which is 1024 frames with two channels.
        audio->limiter_.process(reinterpret_cast<float*>(stream),
                                static_cast<std::size_t>(bytes) / sizeof(float) / audio->channels_);
    }

    MixLimiter limiter_;  // touched only on the mixer's thread, in limit()
    int channels_ = 2;
    std::vector<unsigned int> channelIds_;  // the effect id last started on each channel
    unsigned int nextId_ = 1;
    bool warnedPitch_ = false;
    LoadFailures failures_;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudio(bool silent) {
    if (silent) return std::make_unique<SilentAudio>();
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_MP3);
        // Float samples, so that voices summed past full scale reach the limiter whole.
        if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0) {
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            // limit() reads the stream as floats, so a device opened in another format is turned
            // down.
            if (format == AUDIO_F32SYS) {
                log("AUDIO: mixing %d Hz, %d channels, float, limited to -1 dBFS", rate, channels);
                return std::make_unique<MixerAudio>(rate, channels);
            }
            reason = "the mixer would not mix in float";
            Mix_CloseAudio();
        } else {
            reason = Mix_GetError();
        }
        // Reached after either failure past SDL_InitSubSystem; on success MixerAudio's destructor
        // makes these calls instead.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    log("AUDIO: no audio device (%s); running silent", reason.c_str());
    return std::make_unique<SilentAudio>();
}

}  // namespace sprig
