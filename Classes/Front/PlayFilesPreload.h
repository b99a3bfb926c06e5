#pragma once
// The title loads the other screens' files while the player looks at it, one file a frame once they
// have all arrived and the title's glyphs have landed. Loaded in the frame the player's shot reached the
// start sign, they held that frame up by tens of milliseconds in a browser (a hundred at a phone's
// density: two atlases opened, three backgrounds uploaded), and the fade to the game began late; one a
// frame, on a title that has stopped moving, the player sees nothing of it. A shot that comes sooner
// has the rest loaded on its way out, one a frame too (PlayFilesGate). Where the files are on disk they
// were loaded with the title's, and each step only finds them in the caches. After the files, in a
// frame of its own, it opens the store, which a first start has only read so far.
class PlayFilesPreload {
public:
    // Starts loading `waitSeconds` of the title's time after the first step.
    explicit PlayFilesPreload(float waitSeconds) : wait_(waitSeconds) {}

    // Called once a frame by the screen that owns it, with the frame's time.
    void step(float dt);

private:
    float wait_;
    bool done_ = false;
    int next_ = 0;  // AppAssets' cursor over the play files
};
