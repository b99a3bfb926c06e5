/*
 * Stacks three pool pictures into a column and keeps it going as the hero climbs. Every 0.16 s the
 * hero's height, scaled down to a tenth, is compared with the upper edge of the lowest picture,
 * which then moves to the top. The order in column_ must match the positions on screen, because
 * recycling and the final fall both take its front as the lowest picture and its back as the
 * highest. The hero is found through GameGlobal, so nothing is recycled while there is no world.
 */
#include "Game/Layers/GameBackGroundLayer.h"

#include <new>

#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"
#include "engine/actions/BasicActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

// Going up the column the pictures repeat bg0, bg1, bg2; going down from a bottom picture they
// continue the cycle backwards. Indexed by the bottom picture's tag (1 bg0, 2 bg1, 3 bg2).
struct PicturesBelow {
    const char* first;   // hangs directly below the bottom picture
    const char* second;  // below the first
};

// With bg1 at the bottom (tag 2), bg0 hangs directly below it and bg2 below that, which is the
// upward cycle read backwards.
constexpr PicturesBelow kBelowByTag[4] = {
    {"JumpGame/bg2.png", "JumpGame/bg1.png"},  // no tag: treated as bg0
    {"JumpGame/bg2.png", "JumpGame/bg1.png"},
    {"JumpGame/bg0.png", "JumpGame/bg2.png"},
    {"JumpGame/bg1.png", "JumpGame/bg0.png"},
};

// 51 of 255, a fifth of full black.
constexpr std::uint8_t kVeilOpacity = 51;

}  // namespace

GameBackGroundLayer* GameBackGroundLayer::create() {
    auto* layer = new (std::nothrow) GameBackGroundLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameBackGroundLayer::~GameBackGroundLayer() { unschedule(&GameBackGroundLayer::updateBackGround); }

bool GameBackGroundLayer::init() {
    if (!sprig::Layer::init()) return false;
    initAllBackGrounds();
    schedule(&GameBackGroundLayer::updateBackGround, 0.16f);
    recycleMargin_ = GameUtils::getVisibleHeight() * 0.1f;
    halfHeight_ = GameUtils::getVisibleHeight() * 0.5f;
    return true;
}

// The anchor is at the foot, so each picture's y is the top of the one before. A picture missing
// from the pool leaves its slot null but no gap, since nextY does not advance.
void GameBackGroundLayer::initAllBackGrounds() {
    const float centreX = GameUtils::getVisibleWidth() * 0.5f;
    GameGlobal* global = Singleton<GameGlobal>::instance();
    sprig::Sprite** slots[3] = {&firstBg_, &secondBg_, &thirdBg_};
    float nextY = 0;
    for (int i = 0; i < 3; ++i) {
        sprig::Sprite* picture = global->getOneBg();
        if (!picture) {
            sprig::log("background picture %d is missing from the pool", i);
            continue;
        }
        if (!picture->getParent()) addChild(picture, 0);
        picture->setAnchorPoint(sprig::Vec2(0.5f, 0));
        // addPictureIntoBottom later reads this tag to choose the pictures that continue the
        // cycle.
        picture->setTag(i + 1);
        picture->setPosition(centreX, nextY);
        nextY += picture->getContentSize().height;
        *slots[i] = picture;
        column_.push_back(picture);
    }
}

void GameBackGroundLayer::updateBackGround(float) {
    if (column_.size() < 2) return;
    GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer;
    JumpHero* hero = world ? world->getHero() : nullptr;
    if (!hero) return;

    sprig::Sprite* bottom = column_.front();
    // With a visible height of 800 and the hero at 5400, climbed is (5400 - 400) / 10 = 500. If
    // the bottom picture's top is at 400, d is 100, past the margin of 80, and the picture is
    // recycled.
    const float climbed = (hero->getPositionY() - halfHeight_) / 10;
    const float d = climbed - (bottom->getPositionY() + bottom->getContentSize().height);
    if (d < recycleMargin_) return;

    sprig::log("new bg");
    sprig::Sprite* top = column_.back();
    bottom->setPosition(GameUtils::getVisibleWidth() * 0.5f, top->getPositionY() + top->getContentSize().height);
    column_.push_back(bottom);
    column_.pop_front();
}

void GameBackGroundLayer::addPictureIntoBottom() {
    if (column_.empty()) return;
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    sprig::Sprite* bottom = column_.front();
    const int tag = bottom->getTag();
    const PicturesBelow& below = kBelowByTag[(tag >= 1 && tag <= 3) ? tag : 0];

    float veilTop = bottom->getPositionY();
    float pictureHeight = 0;
    if (auto* first = sprig::Sprite::create(below.first)) {
        addChild(first);
        first->setAnchorPoint(sprig::Vec2(0.5f, 1));
        first->setPosition(w * 0.5f, bottom->getPositionY());
        pictureHeight = first->getContentSize().height;
        if (auto* second = sprig::Sprite::create(below.second)) {
            addChild(second);
            second->setAnchorPoint(sprig::Vec2(0.5f, 1));
            second->setPosition(w * 0.5f, first->getPositionY() - pictureHeight);
        }
        veilTop = first->getPositionY();
    }

    // The veil reaches from the foot of the lower hung picture to a screen above the column's top, so
    // that no edge of it ever crosses the sky the fall or the settlement screen shows.
    const float veilBottom = veilTop - 2 * pictureHeight;
    const sprig::Sprite* top = column_.back();
    const float columnTop = top->getPositionY() + top->getContentSize().height;
    // With the column's top at 2800, the veil's foot at -200 and a screen of 800, the height is
    // 3800, so the veil ends at 3600. It starts fully transparent for the fade.
    veil_ = sprig::LayerColor::create(sprig::Color4B(0, 0, 0, 0), w, columnTop - veilBottom + h);
    addChild(veil_, 0);
    veil_->setPositionY(veilBottom);
    veil_->runAction(sprig::FadeTo::create(1.0f, kVeilOpacity));
}
