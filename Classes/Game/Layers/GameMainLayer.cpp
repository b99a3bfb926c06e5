/*
 * Sets up one climb and holds its layers together. startClimb makes a setup, builds the whole
 * scene from it and fades over to it. init first prepares what the layers share, namely the game
 * record, the atlases, the pools and the carried state, and then adds background, world and
 * display at z-orders 0, 1 and 2, with the pause layer above them at 3. Pausing and continuing are
 * passed on to the world layer.
 */
#include "Game/Layers/GameMainLayer.h"

#include <new>

#include "App/AppSharedData.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GamePauseLayer.h"
#include "Game/Utils/GameAtlases.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "World/ClimbCapture.h"
#include "QoCCUtility/QoCCUtility.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

void GameMainLayer::startClimb(float fadeSeconds) {
    sprig::Scene* scene = createScene(ClimbSetup::forPlayer(fadeSeconds));
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(fadeSeconds, scene));
}

sprig::Scene* GameMainLayer::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (GameMainLayer* layer = GameMainLayer::create()) scene->addChild(layer, 0);
    return scene;
}

sprig::Scene* GameMainLayer::createScene(const ClimbSetup& setup) {
    sprig::Scene* scene = sprig::Scene::create();
    if (GameMainLayer* layer = GameMainLayer::create(setup)) scene->addChild(layer, 0);
    return scene;
}

GameMainLayer* GameMainLayer::create() { return sprig::createWithInit<GameMainLayer>(); }

// The setup has to be stored before init runs, because init reads it to build the world;
// hasGivenClimb keeps init from replacing it.
GameMainLayer* GameMainLayer::create(const ClimbSetup& setup) {
    auto* layer = new (std::nothrow) GameMainLayer();
    if (layer == nullptr) return nullptr;
    layer->climbSetup = setup;
    layer->hasGivenClimb = true;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameMainLayer::~GameMainLayer() {
    // Screens after this game scene must not reach it through the game record.
    GameGlobal* global = Singleton<GameGlobal>::instance();
    // startClimb builds the new scene before the old one is replaced, so the record may already
    // name the new layer and must then stay as it is.
    if (global->mainLayer == this) global->mainLayer = nullptr;
}

bool GameMainLayer::init() {
    if (!sprig::Layer::init()) return false;
    // The climb's recording starts with its scene.
    if (ClimbCapture* capture = AppSharedData::getInstance()->getClimbCapture()) capture->climbBegins();

    GameGlobal* global = Singleton<GameGlobal>::instance();
    global->mainLayer = this;
    global->reset();

    sprig::SpriteFrameCache& frames = sprig::SpriteFrameCache::getInstance();
    // Purging comes before loading: afterwards it could drop fresh frames that no sprite uses yet.
    frames.removeUnusedSpriteFrames();
    GameAtlases::loadGameObject();
    GameAtlases::loadSettleLayer();

    // The pools must be filled before the layers are made, since the background takes its three
    // pictures from them in its own init.
    global->createPools();
    if (!hasGivenClimb) climbSetup = ClimbSetup::forPlayer(climbSetup.fadeSeconds);
    // An empty carry is filled from the present state; a given one is put back before the world is
    // built. If that fails, init fails, create deletes the layer and createScene returns a scene
    // without it.
    if (climbSetup.carry.empty()) {
        climbSetup.carry = ClimbCarry::capture();
    } else {
        std::string reason;
        if (!climbSetup.carry.restore(reason)) {
            sprig::log("CLIMB: the carried state cannot be restored: %s", reason.c_str());
            return false;
        }
    }

    GameSound::stopMusic();
    GameSound::playMusic("game_bg.mp3", true);

    // The world is built before the background and the display; it does not use them.
    objectsLayer = GameObjectsLayer::create(climbSetup.seed, climbSetup.sensitivity);
    if (objectsLayer) addChild(objectsLayer, 1);
    backgroundLayer = GameBackGroundLayer::create();
    if (backgroundLayer) addChild(backgroundLayer, 0);
    controlLayer = GameControlLayer::create();
    if (controlLayer) addChild(controlLayer, 2, kControlLayerTag);

    if (qo::QoCCUtility::isAndroid()) {
        auto* keys = sprig::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](sprig::KeyCode key, sprig::Event* event) { onKeyReleased(key, event); };
        sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    return true;
}

void GameMainLayer::onKeyReleased(sprig::KeyCode key, sprig::Event* /*event*/) {
    if (key != sprig::KeyCode::Back) return;
    showPauseLayer();
    pauseGame();
}

void GameMainLayer::showPauseLayer() {
    // The pause button and the Back key both come here, and the tag check keeps a repeated press
    // from stacking a second pause layer.
    if (getChildByTag(kPauseLayerTag) != nullptr) return;
    if (GamePauseLayer* pause = GamePauseLayer::create()) addChild(pause, 3, kPauseLayerTag);
}

void GameMainLayer::pauseGame() {
    if (objectsLayer) objectsLayer->pauseGame();
}

void GameMainLayer::continueGame() {
    if (objectsLayer) objectsLayer->continueGame();
}
