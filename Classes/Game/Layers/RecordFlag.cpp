#include "Game/Layers/RecordFlag.h"

#include <algorithm>
#include <string>

#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/PlayerName.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

// The pole stands this far in from the left edge; its foot is the record's height.
constexpr float kPoleX = 14.0f;
constexpr float kPoleAnchorX = 9.0f / 48.0f;  // the pole's place in the picture
constexpr float kCaptionX = 48.0f;                   // just past the pennant's tip
constexpr float kCaptionHeightInFlag = 44.0f / 64.0f;  // level with the pennant's middle
constexpr float kCaptionSize = 24.0f;
constexpr float kCaptionRoom = 220.0f;  // a long name is drawn smaller, well clear of the boards' middle

}  // namespace

namespace RecordFlag {

float heightOfScore(int score, float visibleHeight) { return 2.0f * static_cast<float>(score) + visibleHeight * 0.5f; }

std::string caption(int score, const std::string& name) {
    std::string text = qo::QoCCResourceString::shared()->getUserLocString("firstPlaceLabel") + " " + std::to_string(score);
    const std::string shown = cleanPlayerName(name);
    if (!shown.empty()) text += " " + shown;
    return text;
}

sprig::Sprite* plant(sprig::Node* world, float visibleHeight) {
    int best = 0;
    std::string bestName;
    for (const auto& entry : Singleton<GameGlobal>::instance()->getAllScoreWithName()) {
        if (entry.first > best) {
            best = entry.first;
            bestName = entry.second;
        }
    }
    if (best <= 0) return nullptr;
    sprig::Sprite* flag = sprig::Sprite::createWithSpriteFrameName("recordFlag.png");
    if (!flag) return nullptr;
    flag->setAnchorPoint(sprig::Vec2(kPoleAnchorX, 0));
    flag->setPosition(kPoleX, heightOfScore(best, visibleHeight));
    world->addChild(flag, 0, kTag);
    // Beside the pennant, what the flag marks: the best place, its score and who signed it.
    auto* label = sprig::Label::createWithSystemFont(caption(best, bestName), "Arial", kCaptionSize);
    label->setAnchorPoint(sprig::Vec2(0, 0.5f));
    label->setPosition(kCaptionX, flag->getContentSize().height * kCaptionHeightInFlag);
    label->enableShadow();
    label->setFitWidth(kCaptionRoom);
    flag->addChild(label, 0, kCaptionTag);
    return flag;
}

}  // namespace RecordFlag
