#include "World/WatchBanner.h"

#include <new>

#include "Front/FrontAtlases.h"
#include "Game/Utils/GameUtils.h"
#include "World/WorldText.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

WatchBanner* WatchBanner::create(const std::string& name, float height) {
    auto* banner = new (std::nothrow) WatchBanner();
    if (banner && banner->init() && banner->build(name, height)) {
        banner->autorelease();
        return banner;
    }
    delete banner;
    return nullptr;
}

bool WatchBanner::build(const std::string& name, float height) {
    const float w = GameUtils::getVisibleWidth();
    // Along the bottom edge, clear of the score and the pause button at the top.
    setPosition(0, 0);
    if (auto* strip = sprig::LayerColor::create(sprig::Color4B(40, 30, 70, 170), w, height)) addChild(strip, 0);
    caption_ = sprig::Label::createWithSystemFont(worldText("watchingLabel", {{"name", name}}), "Arial", 30);
    caption_->setAnchorPoint(sprig::Vec2(0, 0.5f));
    caption_->setPosition(24, height * 0.5f);
    caption_->setFitWidth(w - 170);
    addChild(caption_, 1);
    // The back arrow is on the interface atlas, which a climb watched from the settlement screen (not
    // from a front screen) finds unloaded.
    loadFrontAtlases(false);
    if (sprig::Sprite* back = sprig::Sprite::createWithSpriteFrameName("settingBack.png")) {
        const sprig::Size size = back->getContentSize();
        if (size.height > 0) back->setScale((height - 14) / size.height);
        back->setPosition(w - 70, height * 0.5f);
        addChild(back, 1);
    }
    return true;
}
