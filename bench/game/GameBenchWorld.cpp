#include "GameBenchWorld.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "App/AppCommon.h"
#include "BuildSettings.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Monsters/Monster.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/app/View.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "support/ScratchDir.h"

namespace bop42bench {

namespace {

constexpr int kFullWorld = 20;
constexpr int kMonsters = 3;
// The hero rises about 390 units above the board it left (25 up, 0.8 gravity per tick).
constexpr float kApex = 390.0f;
constexpr float kClearAbove = 520.0f;

float screenBottom(GameObjectsLayer* world) { return -world->getMinPositionY(); }

}  // namespace

void steer(GameObjectsLayer* world) {
    JumpHero* hero = world->getHero();
    if (hero->getVelocity().y >= 0.0f) return;
    const GameObjectsLayer::BoardQueue& boards = world->getBoards();
    JumpBoard* target = nullptr;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        JumpBoard* b = boards[i];
        if (b->getType() != JumpBoardType::Normal || !b->isVisible() || b->top() >= hero->bottom()) continue;
        if (target == nullptr || b->top() > target->top()) target = b;
    }
    if (target == nullptr) return;
    hero->setPositionX(target->getPositionX());
    hero->setVelocity(sprig::Vec2(0.0f, hero->getVelocity().y));
}

namespace {

// The world has just been refilled to its 20 boards, the lowest is a plain board, and only boards that
// stand still are near it.
bool readyToHold(GameObjectsLayer* world) {
    const GameObjectsLayer::BoardQueue& boards = world->getBoards();
    if (boards.size() != kFullWorld) return false;
    JumpBoard* lowest = boards.front();
    if (lowest->getType() != JumpBoardType::Normal || !lowest->isVisible()) return false;
    for (std::size_t i = 1; i < boards.size(); ++i) {
        JumpBoard* b = boards[i];
        if (b->getPositionY() > static_cast<float>(lowest->top()) + kClearAbove + 200.0f) break;
        if (b->getType() != JumpBoardType::Normal && b->getType() != JumpBoardType::Cloud) return false;
        if (!b->isVisible()) return false;
    }
    return true;
}

// Puts the hero just above `base` and the camera where the running state would have it for a hero
// bouncing there, so the hero is on screen all the way down to the board.
void holdOn(GameObjectsLayer* world, JumpBoard* base) {
    JumpHero* hero = world->getHero();
    const float standing = static_cast<float>(base->top() + hero->getHeight() / 2 + 2);
    hero->setPosition(base->getPositionX(), standing);
    hero->setVelocity(sprig::Vec2(0.0f, 0.0f));
    const float camera = GameUtils::getVisibleHeight() * 0.5f - (standing + kApex);
    world->setMinPositionY(camera);
    world->setPositionY(camera);
    if (GameMainLayer* main = Singleton<GameGlobal>::instance()->mainLayer) {
        if (sprig::Node* background = main->getBackgroundLayer()) background->setPositionY(camera / 10);
    }
}

// Moves every other board out of the column the hero bounces in above `base`.
void clearColumn(GameObjectsLayer* world, JumpBoard* base) {
    const float W = GameUtils::getVisibleWidth();
    const float heroWidth = static_cast<float>(world->getHero()->getWidth());
    const GameObjectsLayer::BoardQueue& boards = world->getBoards();
    for (std::size_t i = 0; i < boards.size(); ++i) {
        JumpBoard* b = boards[i];
        if (b == base || b->getPositionY() > static_cast<float>(base->top()) + kClearAbove) continue;
        const float width = static_cast<float>(b->getWidth());
        const float gap = (width + heroWidth) * 0.5f + 24.0f;
        if (std::fabs(b->getPositionX() - base->getPositionX()) >= gap) continue;
        const float right = base->getPositionX() + gap;
        b->setPositionX(right + width * 0.5f <= W ? right : base->getPositionX() - gap);
    }
}

// Monsters come from the generator's own monster window, opened for the moment by pretending the world
// has climbed ten floors; each is then set beside the hero's column.
void addMonsters(GameObjectsLayer* world, JumpBoard* base) {
    const float H = GameUtils::getVisibleHeight();
    const float W = GameUtils::getVisibleWidth();
    const float minY = world->getMinPositionY();
    const float heroHalf = static_cast<float>(world->getHero()->getWidth()) * 0.5f;
    const GameObjectsLayer::BoardQueue& boards = world->getBoards();
    for (std::size_t i = 2; i < boards.size() && world->getMonsters().size() < kMonsters; i += 2) {
        JumpBoard* board = boards[i];
        if (board->getEatItem() != nullptr) continue;
        world->setMinPositionY(-10.5f * H);  // a monster floor
        world->generateMonsters(JumpBoardType::Normal, board);
        world->setMinPositionY(-12.5f * H);  // closes the window again
        world->generateMonsters(JumpBoardType::Normal, board);
        world->setMinPositionY(minY);
    }
    for (std::size_t i = 0; i < world->getMonsters().size(); ++i) {
        Monster* m = world->getMonsters()[i];
        const float x = m->getPositionX();
        const float width = static_cast<float>(m->getWidth());
        const float left = base->getPositionX() - heroHalf - 12.0f;
        const float right = base->getPositionX() + heroHalf + 12.0f;
        if (x > right || x + width < left) continue;
        m->setPosition(sprig::Vec2(right + width <= W ? right : left - width, m->getPositionY()));
    }
}

}  // namespace

sprig::Platform* installHeadlessPlatform(std::string& error) {
    static std::unique_ptr<sprig::Platform> platform;
    if (!platform) {
        sprig::SdlPlatformOptions options;
        options.headless = true;  // the program's default frame: 540 × 960
        platform = sprig::createSdlPlatform(options, error);
        if (!platform) return nullptr;
    }
    // The game's log lines would drown the benchmark table.
    sprig::setLogSink([](const std::string&) {});
    sprig::Director* d = sprig::Director::getInstance();
    d->setPlatform(platform.get());
    if (!d->getOpenGLView()) d->setOpenGLView(sprig::View::create("bench"));
    d->getOpenGLView()->setDesignResolutionSize(640, 960, sprig::ResolutionPolicy::FIXED_WIDTH);
    return platform.get();
}

void useGameResources(long seed) {
    sprig::FileUtils::getInstance().setAssetRoot(BOP42_SOURCE_RESOURCES);
    AppCommon::resetResPath(AppCommonResPathDefault);
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
    // The benchmark's store and its journal live in a folder of their own, gone when the program ends.
    static const bop42test::ScratchDir scratch("bop42-bench-");
    sprig::KeyValueStore::setInstanceFile((scratch / "store.sqlite").string());
    sprig::WallClock::setFixed(static_cast<std::time_t>(seed));
}

GameObjectsLayer* startGame(long seed) {
    sprig::Director* d = sprig::Director::getInstance();
    d->reset();
    // Set once, as the program does: the sound paths the audio has looked up stay valid.
    static bool resourcesSet = (useGameResources(seed), true);
    (void)resourcesSet;
    sprig::WallClock::setFixed(static_cast<std::time_t>(seed));
    d->runWithScene(GameMainLayer::createScene());
    d->stepFrame(false);
    return Singleton<GameGlobal>::instance()->objectsLayer;
}

HeldWorld startHeldWorld(long seed) {
    HeldWorld held;
    sprig::Director* d = sprig::Director::getInstance();
    GameObjectsLayer* world = startGame(seed);
    if (world == nullptr) {
        held.why = "no game scene (atlases missing?)";
        return held;
    }
    held.world = world;

    int frames = 0;
    for (; frames < 20000 && !readyToHold(world); ++frames) {
        if (world->getIsHeroDropped()) {
            held.why = "the hero fell while climbing";
            return held;
        }
        steer(world);
        d->stepFrame(false);
    }
    if (!readyToHold(world)) {
        held.why = "the world never came to 20 boards over a plain lowest board";
        return held;
    }

    JumpBoard* base = world->getBoards().front();
    holdOn(world, base);
    clearColumn(world, base);
    addMonsters(world, base);

    // Play on until the first bounces have scrolled the world as far as they ever will.
    for (int i = 0; i < 600; ++i) d->stepFrame(false);
    const float scrolled = world->getMinPositionY();
    for (int i = 0; i < 600; ++i) d->stepFrame(false);

    held.boards = static_cast<int>(world->getBoards().size());
    held.monsters = static_cast<int>(world->getMonsters().size());
    if (world->getIsHeroDropped()) {
        held.why = "the hero fell while held";
    } else if (world->getBoards().front() != base) {
        held.why = "the hero left its board";
    } else if (world->getMinPositionY() != scrolled) {
        held.why = "the world still scrolls";
    } else {
        held.ok = true;
    }
    return held;
}

void endGame() {
    sprig::Director::getInstance()->reset();
    sprig::AutoreleasePool::current().clear();
}

}  // namespace bop42bench
