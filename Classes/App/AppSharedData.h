#pragma once
// App-wide data shared across scenes; one instance, made on first use and never destroyed.

class ClimbCapture;
class WorldService;

class AppSharedData {
public:
    static AppSharedData* getInstance();

    virtual bool getMusicWasPlaying() { return musicWasPlaying; }
    virtual void setMusicWasPlaying(bool value) { musicWasPlaying = value; }
    // The world board of the running application (owned by its AppDelegate), or null.
    virtual WorldService* getWorld() { return world; }
    virtual void setWorld(WorldService* value) { world = value; }
    // The recorder of the player's climbs (owned by the AppDelegate), or null.
    virtual ClimbCapture* getClimbCapture() { return climbCapture; }
    virtual void setClimbCapture(ClimbCapture* value) { climbCapture = value; }

private:
    AppSharedData() = default;
    void init();

    // Whether the background music was playing when the app last went to the background.
    bool musicWasPlaying = false;
    WorldService* world = nullptr;
    ClimbCapture* climbCapture = nullptr;
};
