#pragma once
// One glyph of the title: a sprite that knows where its falling entry ends.
#include <string>

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"

class TitleSprite : public sprig::Sprite {
public:
    // From an atlas frame; null when the frame cannot be used.
    static TitleSprite* create(const std::string& frameName);

    virtual sprig::Vec2 getTargetPosition();
    virtual void setTargetPosition(sprig::Vec2 position);

    TitleSprite() = default;

private:
    sprig::Vec2 targetPosition_;
};
