/*
 * Passes music and effect calls to the platform's audio backend after resolve() has turned file
 * names into full paths. The backend is fetched on each call; without a platform nothing plays and
 * queries answer false or 0. Found and missing names share one cache, which is emptied when
 * FileUtils reports another lookup generation.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace sprig {
namespace {
AudioBackend* backend() {
    Platform* p = Director::getInstance()->getPlatform();
    return p ? &p->audio() : nullptr;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

// The reference points into the cache. Adding entries leaves it valid, but clearing the cache does
// not, so use it before resolving again.
const std::string& AudioEngine::resolve(const char* file) {
    static const std::string none;
    if (!file || !*file) return none;
    if (const unsigned int generation = FileUtils::getInstance().lookupGeneration(); generation != generation_) {
        resolved_.clear();
        generation_ = generation;
    }
    auto it = resolved_.find(std::string_view(file));
    if (it != resolved_.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) log("AUDIO: sound %s not found in the search paths; going on without it", file);
    // A missing sound is stored as an empty path, so the next request finds that entry and does
    // not log again until the cache is cleared.
    return resolved_.emplace(file, std::move(path)).first->second;
}

void AudioEngine::forgetResolvedPaths() { resolved_.clear(); }

void AudioEngine::preloadBackgroundMusic(const char* file) {
    const std::string& path = resolve(file);
    if (auto* b = backend(); b && !path.empty()) b->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    const std::string& path = resolve(file);
    if (auto* b = backend(); b && !path.empty()) b->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool) {
    if (auto* b = backend()) b->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    if (auto* b = backend()) b->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (auto* b = backend()) b->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    auto* b = backend();
    return b && b->isMusicPlaying();
}

void AudioEngine::preloadEffect(const char* file) {
    const std::string& path = resolve(file);
    if (auto* b = backend(); b && !path.empty()) b->preloadEffect(path);
}

unsigned int AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    const std::string& path = resolve(file);
    auto* b = backend();
    if (!b || path.empty()) return 0;
    return b->playEffect(path, loop, pitch, pan, gain);
}

// An id of 0 is what playEffect gives when nothing plays, so it is dropped here.
void AudioEngine::stopEffect(unsigned int id) {
    if (auto* b = backend(); b && id) b->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (auto* b = backend()) b->stopAllEffects();
}

}  // namespace sprig
