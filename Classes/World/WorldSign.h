#pragma once
// The small wooden sign that leads to the world board: a plate with the localized caption (or, on the
// title, whose signs carry pictures only, the record flag), hanging on two ropes from whatever is above
// it (or standing on them), like every other plate of the game. A tap inside it (or, on the title, the mouth) opens the board.
#include <functional>

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace sprig {
class Label;
}

class WorldSign : public sprig::Node {
public:
    static constexpr float kHeight = 60;

    enum class Face { Caption, Flag };

    // `width` of the plate; `ropeTop`: how far above the sign's centre the ropes end (below it when
    // negative: a sign standing on two posts). `onTap` null: the sign takes no taps.
    static WorldSign* create(float width, float ropeTop, Face face, std::function<void()> onTap);

    // The sign's rectangle in its parent's coordinates.
    sprig::Rect area() const;
    void refreshCaption();
    sprig::Label* getCaption() const { return caption_; }

private:
    bool build(float width, float ropeTop, Face face, std::function<void()> onTap);

    float width_ = 0;
    sprig::Label* caption_ = nullptr;
    std::function<void()> onTap_;
};
