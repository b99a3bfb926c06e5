#pragma once
// The title and the settings screen open the tutorial, the game and the exit menu only once the files
// those draw from are here (a browser brings them in while the player looks at the title). Until then
// the screen stays, with a small progress bar in its sky that fills as they come, and the move
// happens in the frame the last one arrives, as if the player had waited a moment on the title.
#include <functional>

#include "engine/scene/Node.h"

namespace sprig {
class LayerColor;
}

class PlayFilesGate : public sprig::Node {
public:
    // The tag of the waiting bar on its screen.
    static constexpr int kTag = 105;

    // Runs `then` at once when the files are here (always, on the desktop); else adds the bar to
    // `screen` and runs `then` from it once they are. Asked again while it waits, the newest `then` wins.
    static void open(sprig::Node* screen, std::function<void()> then);

    bool init() override;
    void update(float dt) override;

    PlayFilesGate() = default;

private:
    void show(float fraction);

    std::function<void()> then_;
    sprig::LayerColor* fill_ = nullptr;
};
