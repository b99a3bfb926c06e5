#pragma once
// The title and the settings screen open the tutorial, the game and the exit menu only once the files
// those draw from are here and loaded (a browser brings them in while the player looks at the title,
// which loads them as they come: PlayFilesPreload). Until then the screen stays, with a small progress
// bar in its sky that fills as they come; the files the title has not loaded yet are then loaded one a
// frame (with no bar when they were all here already), then the store if a first start has only read
// it so far, and the move happens in the frame after the last, as if the player had waited a moment.
#include <functional>

#include "engine/scene/Node.h"

namespace sprig {
class LayerColor;
}

class PlayFilesGate : public sprig::Node {
public:
    // The tag of the waiting bar on its screen.
    static constexpr int kTag = 105;

    // Runs `then` at once when the files are here and loaded and the store is open (on the desktop,
    // which loads them at its start, once the store has been used); else adds the bar to `screen` and
    // runs `then` from it once they are. Asked again while it waits, the newest `then` wins.
    static void open(sprig::Node* screen, std::function<void()> then);

    bool init() override;
    void update(float dt) override;

    PlayFilesGate() = default;

private:
    void show(float fraction);

    std::function<void()> then_;
    sprig::LayerColor* fill_ = nullptr;
    bool here_ = false;  // every file has arrived
    int next_ = 0;       // AppAssets' cursor over the files to load
    bool storeAsked_ = false;
};
