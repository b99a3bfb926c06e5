#include "Game/Layers/RecordFlag.h"

#include <algorithm>

#include "Game/Utils/GameGlobal.h"
#include "engine/scene/Sprite.h"

namespace {

// The pole stands this far in from the left edge; its foot is the record's height.
constexpr float kPoleX = 14.0f;
constexpr float kPoleAnchorX = 9.0f / 48.0f;  // the pole's place in the picture

}  // namespace

namespace RecordFlag {

float heightOfScore(int score, float visibleHeight) { return 2.0f * static_cast<float>(score) + visibleHeight * 0.5f; }

sprig::Sprite* plant(sprig::Node* world, float visibleHeight) {
    int best = 0;
    for (const auto& entry : Singleton<GameGlobal>::instance()->getAllScoreWithName()) best = std::max(best, entry.first);
    if (best <= 0) return nullptr;
    sprig::Sprite* flag = sprig::Sprite::createWithSpriteFrameName("recordFlag.png");
    if (!flag) return nullptr;
    flag->setAnchorPoint(sprig::Vec2(kPoleAnchorX, 0));
    flag->setPosition(kPoleX, heightOfScore(best, visibleHeight));
    world->addChild(flag, 0, kTag);
    return flag;
}

}  // namespace RecordFlag
