/*
 * Runs the title as a small shooting game: init builds the signs, the glyphs and the mouth, a
 * touch sends the mouth out, and update tests it against three stored rectangles. The first
 * rectangle hit sets targetReached_, which ends the testing, and starts the move to the next
 * screen. The flag mouthIsOut_ allows one shot at a time, from the touch until the mouth is home
 * again. Moves that need the play files go through PlayFilesGate, while update feeds the preload
 * in the meantime.
 */
#include "Front/GameStartLayer.h"

#include <algorithm>
#include <cmath>

#include "Front/FrontAtlases.h"
#include "Front/FrontBackground.h"
#include "Front/GameSettingLayer.h"
#include "Front/HelpLayer1.h"
#include "Front/PlayFilesGate.h"
#include "Front/TitleSprite.h"
#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/Mouth.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "World/WorldBoardLayer.h"
#include "World/WorldSign.h"
#include "QoCCUtility/QoCCUtility.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// One glyph of the title: its frame, its x from the screen centre, and how far below the top it lands.
struct Glyph {
    const char* frame;
    // Negative is left of the centre: -169 on a screen 640 wide gives x = 320 - 169 = 151.
    float dx;
    // Subtracted from the visible height: 228 on a 960-high screen lands at y = 732.
    float depth;
};

// "Bop42": the word, then the number, over the same width as before; each glyph keeps its own drop
// height, and the gaps between neighbours within "Bop" and within "42" are unchanged.
constexpr Glyph kEnglishGlyphs[] = {
    {"b_bop.png", -169, 228}, {"o_bop.png", -86, 263}, {"p_bop.png", -20, 258},
    {"four.png", 76, 256},    {"two.png", 179, 259},
};
// The digits reuse the English frames but have their own places, since the word before them has
// two glyphs instead of three.
constexpr Glyph kChineseGlyphs[] = {
    {"bop-zh.png", -160, 258}, {"ok-zh.png", -30, 273}, {"four.png", 80, 259}, {"two.png", 190, 263},
};

// The least reach of a shot. At 1136 high shotDistance adds 176 and gives 1076; below 960 the
// extra is held at zero, so the reach stays 900.
constexpr float kShotDistance = 900.0f;  // on the 960-high design screen
// One way; out and back take 0.6 s. The time is fixed, so a longer reach means a faster mouth: 900
// in 0.3 s is 3000 units a second, about 48 between two hit tests 0.016 s apart.
constexpr float kShotSeconds = 0.3f;

// The signs hang from the top of the screen, the character stands at the bottom: on a taller screen the
// shot reaches as much farther as the screen is taller, or a tall phone could never open the settings.
float shotDistance() { return kShotDistance + std::max(0.0f, GameUtils::getVisibleHeight() - 960.0f); }

}  // namespace

sprig::Scene* GameStartLayer::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, but an empty one.
    if (GameStartLayer* layer = GameStartLayer::create()) scene->addChild(layer);
    return scene;
}

GameStartLayer* GameStartLayer::create() { return sprig::createWithInit<GameStartLayer>(); }

GameStartLayer::~GameStartLayer() {
    titleSprites_.clear();
    unschedule(&GameStartLayer::update);
}

void GameStartLayer::preLoadSound() {
    GameSound::preloadMusic("game_bg.mp3");
    GameSound::preloadMusic("home_bg.mp3");
    GameSound::preloadMusic("score_bg.wav");
    // Names must match those given to playEffect, such as "mouthOut.wav" in onTouchBegan. A new
    // effect needs just its name here.
    static constexpr const char* kEffects[] = {
        "start_game.wav", "button.wav",      "crabEffect.wav", "bird.wav",     "normalBoard.wav",
        "mushroom.wav",   "monsterDie.wav",  "cloudBoard.wav", "confirmScore.wav", "defenceBall.wav",
        "die.wav",        "dragonFly.wav",   "mouthOut.wav",   "wing.wav",     "square.wav",
    };
    for (const char* effect : kEffects) GameSound::preloadEffect(effect);
}

bool GameStartLayer::init() {
    if (!Layer::init()) return false;
    // Must come before initContent and initTitle, which look their sprites up by frame name.
    loadFrontAtlases(false);

    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();

    addFrontBackground(this, 1);
    if (sprig::Sprite* light = sprig::Sprite::create("JumpGame/light.png")) {
        light->setScale(2.0f);
        light->setPosition(w * 0.5f, h * 0.5f + 170);
        // A four-second pulse: two seconds down to opacity 100, two back to 255, so the light dims
        // but never goes out.
        light->runAction(sprig::RepeatForever::create(
            sprig::Sequence::create({sprig::FadeTo::create(2.0f, 100), sprig::FadeTo::create(2.0f, 255)})));
        addChild(light, 1);
    }

    preLoadSound();
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    // A missing key counts as on, so both switches are on until a choice has been stored.
    playMusicValue = store.getBoolForKey("MusicControlKey", true);
    playEffectValue = store.getBoolForKey("EffectControlKey", true);
    GameSound::playMusic("home_bg.mp3", true);

    // The listener is added on Android alone; it is what brings up the exit menu through
    // onKeyReleased.
    if (qo::QoCCUtility::isAndroid()) {
        auto* keys = sprig::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](sprig::KeyCode key, sprig::Event* event) { onKeyReleased(key, event); };
        sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }

    initContent();
    // Has to run before runTitleAni, which animates the sprites listed here. With the list still
    // empty, the glyphs would stay above the screen.
    initTitle();
    runTitleAni();
    schedule(&GameStartLayer::update, 0.016f);
    return true;
}

void GameStartLayer::initContent() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    // Shared by the character, the resting mouth and the end of the way back, so the mouth returns
    // exactly to where it is drawn.
    mouthHome_ = sprig::Vec2(w - 80, 100);

    titleCharacter_ = sprig::Sprite::createWithSpriteFrameName("title42.png");
    if (titleCharacter_) {
        titleCharacter_->setPosition(mouthHome_);
        addChild(titleCharacter_, 2);
    }
    mouth_ = Mouth::create("titleMouth.png");
    if (mouth_) {
        mouth_->setPosition(mouthHome_);
        addChild(mouth_, 2);
    }
    startSign_ = sprig::Sprite::createWithSpriteFrameName("startTitle.png");
    if (startSign_) {
        // Anchored at its top middle, so y = h hangs it from the screen's edge. That is why the
        // rectangle below starts a full height under h: a sign 200 by 300 on a 960-high screen
        // covers x 110 to 310 and y 660 to 960.
        startSign_->setAnchorPoint(sprig::Vec2(0.5f, 1.0f));
        startSign_->setPosition(210, h);
        addChild(startSign_, 1);
        const sprig::Size size = startSign_->getContentSize();
        startRect_ = sprig::Rect(startSign_->getPositionX() - size.width / 2, h - size.height, size.width, size.height);
    }
    if (sprig::Sprite* board = sprig::Sprite::createWithSpriteFrameName("boardTitle.png")) {
        board->setPosition(w * 0.5f, h - 265);
        addChild(board, 1);
    }
    if (sprig::Sprite* rope = sprig::Sprite::createWithSpriteFrameName("string.png")) {
        rope->setScaleY(0.2f);
        // The same x as the settings sign further down; move both together.
        rope->setPosition(w - 91, h);
        addChild(rope, 1);
    }
    // The world board's sign stands on two posts in the hill, left of the character and below every line
    // from the character to the start or the settings sign (on any screen height those lines climb
    // steeply), so a shot at either never touches it first.
    constexpr float kWorldSignY = 230;
    // The second argument is the way from the sign's position down to the bottom of the screen:
    // 230 - 230 = 0.
    if (WorldSign* world = WorldSign::create(150, -kWorldSignY, WorldSign::Face::Flag, nullptr)) {
        world->setPosition(100, kWorldSignY);
        addChild(world, 1);
        worldRect_ = world->area();
    }
    if (sprig::Sprite* settings = sprig::Sprite::createWithSpriteFrameName("settingsTitle.png")) {
        settings->setPosition(w - 91, h - 103);
        addChild(settings, 1);
        const sprig::Size size = settings->getContentSize();
        // This sign is placed by its centre, so half its height is taken off, not all of it as for
        // the start sign. The rectangle is worked out once and does not follow a sign that moves
        // later.
        settingsRect_ = sprig::Rect(settings->getPositionX() - size.width / 2,
                                    settings->getPositionY() - size.height / 2, size.width, size.height);
    }
}

void GameStartLayer::initTitle() {
    titleSprites_.clear();
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    // Fifty above the top edge, cut to a whole number, so the glyphs wait out of sight.
    const float start = static_cast<float>(static_cast<int>(h + 50));

    const std::string language = qo::QoCCResourceString::shared()->getUserLang();
    sprig::log("language:%s", language.c_str());
    // Generic because the two tables have different lengths and so different array types.
    auto addGlyphs = [&](const auto& glyphs) {
        for (const Glyph& glyph : glyphs) {
            TitleSprite* sprite = TitleSprite::create(glyph.frame);
            // A glyph that cannot be made leaves a gap; the others keep their places, since x
            // comes from the table and not from a running position.
            if (!sprite) continue;
            const float x = w * 0.5f + glyph.dx;
            sprite->setPosition(x, start);
            // Stored for runTitleAni, which reads it back as the end of the fall.
            sprite->setTargetPosition(sprig::Vec2(x, h - glyph.depth));
            addChild(sprite, 1);
            titleSprites_.pushBack(sprite);
        }
    };
    // Any language other than exactly "zh" gets the English glyphs.
    if (language == "zh") addGlyphs(kChineseGlyphs);
    else addGlyphs(kEnglishGlyphs);
}

void GameStartLayer::runTitleAni() {
    for (TitleSprite* sprite : titleSprites_) {
        // Each glyph draws its own time between 0.5 and 1 s, so they land one by one. With the 0.5
        // s wait the last is down by 1.5 s, the same sum that preload_ is built with.
        const float seconds = GameUtils::getRandomNumBetweenTwoNum(kGlyphsLongestFall / 2, kGlyphsLongestFall);
        sprite->runAction(sprig::Sequence::create(
            {sprig::DelayTime::create(kGlyphsWait),
             sprig::EaseBounceOut::create(sprig::MoveTo::create(seconds, sprite->getTargetPosition()))}));
    }
}

void GameStartLayer::onEnter() {
    Layer::onEnter();
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

void GameStartLayer::onExit() { Layer::onExit(); }

bool GameStartLayer::onTouchBegan(sprig::Touch* touch, sprig::Event*) {
    // Returning true claims the touch even when no shot can start, and with swallowing on it goes
    // no further.
    if (mouthIsOut_ || !mouth_ || !titleCharacter_) return true;
    mouthIsOut_ = true;
    GameSound::playEffect("mouthOut.wav");

    const sprig::Vec2 from = titleCharacter_->getPosition();
    const sprig::Vec2 at = touch->getLocation();
    // The tap gives a direction, not a distance: one straight above the character sends the mouth
    // the full reach upwards, however near it was. A tap exactly on the character's position gives
    // atan2(0, 0) = 0, a shot to the right.
    const float angle = std::atan2(at.y - from.y, at.x - from.x);
    const float reach = shotDistance();
    const sprig::Vec2 target(from.x + reach * std::cos(angle), from.y + reach * std::sin(angle));
    // Move, growth and spin run together, and the callback follows when they end. If update stops
    // the actions at a sign, the callback never comes: the mouth stays there and mouthIsOut_ stays
    // true, so no new shot can start.
    mouth_->runAction(sprig::Sequence::create(
        {sprig::Spawn::create({sprig::MoveTo::create(kShotSeconds, target), sprig::ScaleTo::create(kShotSeconds, 2.0f),
                               sprig::RotateBy::create(kShotSeconds, 360)}),
         sprig::CallFunc::create([this] { startMoveBackMouth(); })}));
    return true;
}

// Undoes the growth on the way home. Hit tests go on meanwhile, so a sign can also be struck by
// the returning mouth.
void GameStartLayer::startMoveBackMouth() {
    mouth_->runAction(sprig::Sequence::create(
        {sprig::Spawn::create({sprig::MoveTo::create(kShotSeconds, mouthHome_), sprig::ScaleTo::create(kShotSeconds, 1.0f),
                               sprig::RotateBy::create(kShotSeconds, 360)}),
         sprig::CallFunc::create([this] { setCanSendMouthOutTrue(); })}));
}

void GameStartLayer::setCanSendMouthOutTrue() { mouthIsOut_ = false; }

void GameStartLayer::update(float dt) {
    // Once the shot has reached a sign the title is on its way out, fading: the move's own gate loads what
    // the next screen needs, and nothing more is taken on in the frames of the fade.
    if (targetReached_) return;
    // Stands before the mouth check, so the preload goes on even if the mouth could not be made.
    preload_.step(dt);
    if (!mouth_) return;
    // Read afresh at each step, because the mouth moves and grows to twice its size. If it touches
    // two signs in one step, the order below decides: start, then settings, then world.
    const sprig::Rect hit = mouth_->getRealRect();
    if (hit.intersectsRect(startRect_)) {
        // Set before leaving, since the stopped mouth still overlaps the sign and the next step
        // would otherwise start the same move again.
        targetReached_ = true;
        mouth_->stopAllActions();
        startGame(nullptr);
    } else if (hit.intersectsRect(settingsRect_)) {
        targetReached_ = true;
        mouth_->stopAllActions();
        goSettings(nullptr);
    } else if (hit.intersectsRect(worldRect_)) {
        targetReached_ = true;
        mouth_->stopAllActions();
        goWorldBoard();
    }
}

// Every screen the title opens draws from the files a browser brings in after the title: each move
// waits for them (PlayFilesGate), showing how far they have come.
void GameStartLayer::startGame(sprig::Ref*) {
    PlayFilesGate::open(this, [] {
        GameSound::playEffect("start_game.wav");
        GameSound::stopMusic();
        // Read when the gate lets the move through, not when the sign is hit. Without a stored
        // value the tutorial is shown.
        const bool showTips = sprig::KeyValueStore::getInstance().getBoolForKey("ShowTipKey", true);
        if (!showTips) {
            GameMainLayer::startClimb(0.5f);
            return;
        }
        sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, HelpLayer1::createScene()));
    });
}

void GameStartLayer::goSettings(sprig::Ref*) {
    // The home music is not stopped here, unlike in startGame.
    PlayFilesGate::open(this, [] {
        sprig::Director::getInstance()->replaceScene(
            sprig::TransitionFade::create(0.5f, GameSettingLayer::createScene()));
    });
}

// Changes the scene directly, without PlayFilesGate.
void GameStartLayer::goWorldBoard() {
    GameSound::playEffect("button.wav");
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, WorldBoardLayer::createScene()));
}

void GameStartLayer::onKeyReleased(sprig::KeyCode key, sprig::Event*) {
    if (key != sprig::KeyCode::Back || getChildByTag(kExitMenuTag)) return;
    PlayFilesGate::open(this, [this] {
        // Checked again because the gate may call back later: two presses of Back during the wait
        // both pass the first check, and the second would add a second menu.
        if (getChildByTag(kExitMenuTag)) return;
        // At z 300 the menu lies above the title's own nodes, which use 1 and 2.
        if (EndGameMenuLayer* menu = EndGameMenuLayer::create()) addChild(menu, 300, kExitMenuTag);
    });
}
