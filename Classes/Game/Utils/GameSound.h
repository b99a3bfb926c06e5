#pragma once
// Every sound of the game goes through here, so the player's two switches are always honoured.

// The music and effect switches; both on until the title screen loads them from the store.
extern bool playMusicValue;
extern bool playEffectValue;

class GameSound {
public:
    static void playMusic(const char* file, bool loop);
    static void stopMusic();
    static void preloadMusic(const char* file);

    static void playEffect(const char* file);
    // The effect id, or 0 when effects are off.
    static unsigned int playEffect(const char* file, bool loop);
    static void stopEffect(int id);
    static void preloadEffect(const char* file);
};
