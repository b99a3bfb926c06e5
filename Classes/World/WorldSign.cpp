/*
 * Builds a plate with two ropes at a width the caller gives, carrying either a localized caption
 * or two pictures. create makes the node and leaves the assembly to build, which layers the ropes
 * at z -1, the plate at 0 and the face at 1. A touch listener is added only when a tap callback
 * was given; it checks touches against area, which follows the sign's current position in its
 * parent. After a language change, refreshCaption fetches the caption's text again.
 */
#include "World/WorldSign.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "World/WorldText.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// A sign whose init or build fails is deleted here and the caller gets null. A finished one is
// handed over autoreleased, so the caller has no release of its own to make.
WorldSign* WorldSign::create(float width, float ropeTop, Face face, std::function<void()> onTap) {
    auto* sign = new (std::nothrow) WorldSign();
    if (sign && sign->init() && sign->build(width, ropeTop, face, std::move(onTap))) {
        sign->autorelease();
        return sign;
    }
    delete sign;
    return nullptr;
}

bool WorldSign::build(float width, float ropeTop, Face face, std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    width_ = width;
    const float plateWidth = width;
    setContentSize(sprig::Size(plateWidth, kHeight));
    setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
    for (float x : {plateWidth * 0.2f, plateWidth * 0.8f}) {
        sprig::Sprite* rope = sprig::Sprite::createWithSpriteFrameName("string.png");
        if (!rope) continue;
        const float length = rope->getContentSize().height;
        // The rope is stretched to the distance between the plate's centre and ropeTop. With
        // ropeTop 80, a picture 40 high is scaled by 2 and centred at y 70, so it runs from 30,
        // the plate's centre, up to 110. With ropeTop -80 its centre is at -10 and it runs from 30
        // down to -50.
        if (length > 0) rope->setScaleY(std::fabs(ropeTop) / length);
        rope->setPosition(x, kHeight * 0.5f + ropeTop * 0.5f);
        addChild(rope, -1);
    }
    // The plate of the board rows, narrowed: its rivets stay at its corners.
    if (sprig::Sprite* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
        const sprig::Size size = plate->getContentSize();
        if (size.width > 0 && size.height > 0) {
            plate->setScaleX(plateWidth / size.width);
            plate->setScaleY(kHeight / size.height);
        }
        plate->setPosition(plateWidth * 0.5f, kHeight * 0.5f);
        addChild(plate, 0);
    }
    if (face == Face::Flag) {
        // The game's "42" badge with the flag that marks the best score's height: the board of bests.
        const char* pictures[] = {"small42.png", "recordFlag.png"};
        const float xs[] = {plateWidth * 0.5f - 30, plateWidth * 0.5f + 34};
        for (int i = 0; i < 2; ++i) {
            sprig::Sprite* picture = sprig::Sprite::createWithSpriteFrameName(pictures[i]);
            if (!picture) continue;
            const sprig::Size size = picture->getContentSize();
            // The pictures become 48 high, which leaves 6 above and below on the 60 high plate.
            if (size.height > 0) picture->setScale((kHeight - 12) / size.height);
            picture->setPosition(xs[i], kHeight * 0.5f);
            addChild(picture, 1);
        }
    } else {
        caption_ = sprig::Label::createWithSystemFont(worldText("worldBoardLabel"), "Arial", 24);
        caption_->setPosition(plateWidth * 0.5f, kHeight * 0.5f);
        caption_->setFitWidth(plateWidth - 28);
        addChild(caption_, 1);
    }

    if (onTap_) {
        auto* touch = sprig::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event*) {
            // The parent is needed because area is in its coordinates, and a hidden sign must not
            // take the touch.
            return isVisible() && getParent() && area().containsPoint(getParent()->convertTouchToNodeSpace(t));
        };
        touch->onTouchEnded = [this](sprig::Touch* t, sprig::Event*) {
            // The tap counts only if the finger is also lifted inside the sign, so sliding off
            // cancels it.
            if (getParent() && area().containsPoint(getParent()->convertTouchToNodeSpace(t)) && onTap_) onTap_();
        };
        sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    }
    return true;
}

// The position is the sign's centre, hence the half sizes: at (100, 200) with width 120 it covers
// x 40 to 160 and y 170 to 230.
sprig::Rect WorldSign::area() const {
    return sprig::Rect(getPositionX() - width_ * 0.5f, getPositionY() - kHeight * 0.5f, width_, kHeight);
}

void WorldSign::refreshCaption() {
    // A sign with the Flag face has no caption.
    if (caption_) caption_->setString(worldText("worldBoardLabel"));
}
