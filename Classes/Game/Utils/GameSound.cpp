/*
 * Passes sound requests on to the engine's shared audio engine. Playing and stopping are gated by
 * two global switches, one for music and one for effects, while preloading ignores them. Clearing
 * a switch stops nothing by itself and makes the matching stop call do nothing, so a sound has to
 * be stopped before its switch is cleared.
 */
#include "Game/Utils/GameSound.h"

#include "engine/audio/AudioEngine.h"

bool playMusicValue = true;
bool playEffectValue = true;

void GameSound::playMusic(const char* file, bool loop) {
    if (playMusicValue) sprig::AudioEngine::getInstance().playBackgroundMusic(file, loop);
}

void GameSound::stopMusic() {
    // The music's data stays loaded for the next play.
    if (playMusicValue) sprig::AudioEngine::getInstance().stopBackgroundMusic(false);
}

void GameSound::preloadMusic(const char* file) { sprig::AudioEngine::getInstance().preloadBackgroundMusic(file); }

void GameSound::playEffect(const char* file) { playEffect(file, false); }

unsigned int GameSound::playEffect(const char* file, bool loop) {
    if (!playEffectValue) return 0;
    return sprig::AudioEngine::getInstance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void GameSound::stopEffect(int id) {
    if (playEffectValue) sprig::AudioEngine::getInstance().stopEffect(static_cast<unsigned int>(id));
}

void GameSound::preloadEffect(const char* file) { sprig::AudioEngine::getInstance().preloadEffect(file); }
