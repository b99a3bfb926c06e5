#include "Front/HelpPage.h"

#include <algorithm>
#include <cstddef>

#include "Front/FrontAtlases.h"
#include "Front/FrontBackground.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"

namespace helppage {
namespace {

constexpr std::size_t kMaxBoardsPerTick = 11;
constexpr int kFloorBoards = 6;
constexpr float kFloorStartX = 28.0f;
constexpr float kCaptionTopMargin = 16.0f;

}  // namespace

float setUp(sprig::Layer* page) {
    loadFrontAtlases(true);
    sprig::Device::setAccelerometerInterval(0.1f);
    sprig::Device::setAccelerometerEnabled(true);
    auto* accel = sprig::EventListenerAcceleration::create(
        [page](sprig::Acceleration* a, sprig::Event* e) { page->onAcceleration(a, e); });
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(accel, page);

    addFrontBackground(page, -2);
    return sprig::KeyValueStore::getInstance().getFloatForKey("HeroXFactorKey", 40.0f);
}

JumpHero* addHero(sprig::Layer* page) {
    JumpHero* hero = JumpHero::createHero();
    if (hero) {
        hero->setPosition(GameUtils::getVisibleWidth() / 2, GameUtils::getVisibleHeight() / 2);
        page->addChild(hero, 2);
    }
    return hero;
}

sprig::Label* addCaption(sprig::Layer* page, const char* key, float fontSize) {
    sprig::Label* label = sprig::Label::createWithSystemFont(
        qo::QoCCResourceString::shared()->getUserLocString(key), "Arial", fontSize, sprig::Size(0, 0),
        sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
    // Its middle 100 under the top; a caption of many lines comes down so its box keeps clear of the edge.
    const float h = GameUtils::getVisibleHeight();
    const float halfHeight = label->getContentSize().height * 0.5f;
    label->setPosition(GameUtils::getVisibleWidth() * 0.5f, std::min(h - 100, h - kCaptionTopMargin - halfHeight));
    label->enableShadow();  // white on a bright sky needs an edge to be read at a glance
    page->addChild(label, 0);
    return label;
}

void layFloor(sprig::Layer* page, std::deque<JumpBoard*>& boards) {
    boards.clear();
    float x = kFloorStartX;
    const float y = GameUtils::getVisibleHeight() / 4;
    for (int i = 0; i < kFloorBoards; ++i) {
        NormalBoard* board = NormalBoard::create();
        if (!board) continue;
        board->setPosition(x, y);
        page->addChild(board, 1);
        boards.push_back(board);
        x += static_cast<float>(board->getWidth());
    }
}

float bounceRise() {
    // Tick by tick as the hero moves: gravity first, then the step, until it starts to fall.
    const float gravity = Singleton<GameGlobal>::instance()->getWorldVelocity().y;
    if (gravity >= 0.0f) return 0.0f;
    float rise = 0.0f;
    for (float speed = NormalBoard::kBounceSpeed + gravity; speed > 0.0f; speed += gravity) rise += speed;
    return rise;
}

void applyTilt(JumpHero* hero, const sprig::Acceleration& reading, float factor) {
    if (!hero) return;
    hero->setVelocity(sprig::Vec2(static_cast<float>(reading.x * factor), hero->getVelocity().y));
}

void tick(JumpHero* hero, const std::deque<JumpBoard*>& boards, float dt) {
    if (!hero) return;
    hero->update(dt);
    std::size_t processed = 0;
    for (JumpBoard* board : boards) {
        if (processed++ == kMaxBoardsPerTick) break;
        board->update(dt, hero);
        board->collisionWithHero(hero);
    }
    hero->place();
    // A page has no way past it without its hero: one that was killed falls through everything, and
    // one that fell below the page, dead or alive, starts again where the page put it.
    if (hero->getPositionY() + static_cast<float>(hero->getHeight()) * 0.5f < 0.0f) {
        hero->comeBackAt(sprig::Vec2(GameUtils::getVisibleWidth() / 2, GameUtils::getVisibleHeight() / 2));
    }
}

void setCaption(sprig::Label* label, const char* key) {
    if (label) label->setString(qo::QoCCResourceString::shared()->getUserLocString(key));
}

}  // namespace helppage
