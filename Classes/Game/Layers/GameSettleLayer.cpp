#include "Game/Layers/GameSettleLayer.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "Front/GameStartLayer.h"
#include "Game/Layers/BlankLayer.h"
#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/SignDialog.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "Game/Utils/PlayerName.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "QoCCUtility/QoCCUtility.h"
#include "App/AppSharedData.h"
#include "World/ClimbCapture.h"
#include "World/SettleWorld.h"
#include "World/WatchClimb.h"
#include "World/WorldBoardLayer.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/NotificationCenter.h"
#include "engine/app/TransitionFade.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Menu.h"

namespace {

constexpr int kSignDialogDelayTag = 7301;  // the 0.6 s wait before the name dialog pops in
constexpr int kSignDialogZOrder = 100;
constexpr float kNameX = 376;           // where a board row's name starts
constexpr float kPlaceX = 112;          // where "1st" starts: clear of the plate's left rivets
constexpr float kPlateRivetRoom = 24;   // from the plate's right edge to the end of a name

std::string formatScore(int score) {
    char digits[20];
    std::snprintf(digits, sizeof digits, "%d", score);
    return digits;
}

}  // namespace

GameSettleLayer* GameSettleLayer::create() {
    auto* layer = new (std::nothrow) GameSettleLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameSettleLayer::~GameSettleLayer() {
    sprig::NotificationCenter::getInstance().removeObserver(this, sprig::Director::WILL_TERMINATE_NOTIFICATION);
}

bool GameSettleLayer::init() {
    if (!sprig::Layer::init()) return false;
    signDialog_ = nullptr;

    GameSound::stopMusic();
    GameSound::playEffect("score_bg.wav");
    GameSound::playMusic("home_bg.mp3", true);

    initBottomMenu();

    const int lastScore = sprig::KeyValueStore::getInstance().getIntegerForKey("LastScoreKey", 0);
    // A climb being watched is someone else's: nothing is signed, saved or sent for it.
    ClimbCapture* capture = AppSharedData::getInstance()->getClimbCapture();
    const bool watching = capture && capture->watching();
    qualifies_ = !watching && TotalScore > lastScore;
    newBest_ = !watching && TotalScore > sprig::KeyValueStore::getInstance().getIntegerForKey("FirstScoreKey", 0);
    if (qualifies_) {
        auto* popIn = sprig::Sequence::create(
            {sprig::DelayTime::create(0.6f), sprig::CallFunc::create([this] { initSignDialog(); })});
        popIn->setTag(kSignDialogDelayTag);
        runAction(popIn);
    }

    initScoreDetail();
    initScoreBoard();
    // A score that signs nothing goes to the world board at once, with the name signed last.
    const std::string lastName = sprig::KeyValueStore::getInstance().getStringForKey("LastPlayerNameKey", "");
    if (!watching) world_ = SettleWorld::create(!qualifies_, lastName, [this] { worldBoardCallback(); });
    if (world_ && newBest_) world_->makeRoomForBestScore();
    if (world_) addChild(world_, 1, SettleWorld::kTag);

    initRowTouches();

    if (qo::QoCCUtility::isAndroid()) {
        auto* keys = sprig::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](sprig::KeyCode key, sprig::Event* event) { onKeyReleased(key, event); };
        sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }

    if (GameControlLayer* hud = Singleton<GameGlobal>::instance()->controlLayer) hud->setVisible(false);

    // Quitting the application (the exit menu's quit, the window closing) must not lose a score that
    // earned its place: it is signed with what the name field holds, or entered unsigned when the
    // dialog has not popped in yet.
    sprig::NotificationCenter::getInstance().addObserver(
        this, sprig::Director::WILL_TERMINATE_NOTIFICATION, [this](sprig::Ref*) { saveScoreBeforeQuit(); });
    return true;
}

void GameSettleLayer::initBottomMenu() {
    const float w = GameUtils::getVisibleWidth();
    const float menuY = GameUtils::isIPad() ? 200.0f : 150.0f;
    constexpr float kRopeMiddleY = -418;
    for (float x : {214.0f, w - 214.0f}) {
        if (auto* rope = sprig::Sprite::createWithSpriteFrameName("string.png")) {
            addChild(rope, 0);
            // Each button hangs on a string like the score balloon's: the rope runs from under the
            // button's middle down past the screen's bottom, so on a tall phone, where the board
            // stops higher up, no loose rope end stands on the bottom edge.
            const float height = rope->getContentSize().height;
            if (height > 0) rope->setScaleY(2 * (menuY - kRopeMiddleY) / height);
            rope->setPosition(x, kRopeMiddleY);
        }
    }

    std::vector<sprig::MenuItem*> items;
    if (auto* image = sprig::Sprite::createWithSpriteFrameName("backMenu.png")) {
        items.push_back(sprig::MenuItemSprite::create(image, image, [this](sprig::Ref* s) { backMenuCallback(s); }));
    }
    if (auto* image = sprig::Sprite::createWithSpriteFrameName("restart.png")) {
        items.push_back(sprig::MenuItemSprite::create(image, image, [this](sprig::Ref* s) { restartCallback(s); }));
    }
    auto* menu = sprig::Menu::createWithArray(items);
    addChild(menu, 0);
    menu->alignItemsHorizontallyWithPadding(94);
    menu->setPosition(w * 0.5f, menuY);
    float tallest = 0;
    for (const sprig::MenuItem* item : items) tallest = std::max(tallest, item->getContentSize().height);
    bottomMenuBottom_ = menuY - tallest / 2;
}

void GameSettleLayer::initScoreBoard() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    const bool tablet = GameUtils::isIPad();
    const sprig::Vec2 balloonAt(w * 0.5f, h * 0.5f + (tablet ? 324.0f : 284.0f));

    if (auto* light = sprig::Sprite::createWithSpriteFrameName("rotateLight.png")) {
        addChild(light, -2);
        light->setPosition(balloonAt);
        light->setScale(2);
        light->runAction(sprig::RepeatForever::create(sprig::RotateBy::create(7, 360)));
    }
    if (auto* balloon = sprig::Sprite::createWithSpriteFrameName("balloon.png")) {
        addChild(balloon, 0);
        balloon->setPosition(balloonAt);  // drawn at the size it is shown
    }
    if (auto* eye = sprig::Sprite::createWithSpriteFrameName("balloonEye.png")) {
        addChild(eye, 0);
        eye->setPosition(524, h * 0.5f + (tablet ? 356.0f : 316.0f));
    }
    const std::string title = qo::QoCCResourceString::shared()->getUserLocResourceString("score.png");
    if (auto* caption = sprig::Sprite::createWithSpriteFrameName(title)) {
        addChild(caption, 0);
        caption->setPosition(w * 0.5f, h * 0.5f + 346);
    }
    auto* score = sprig::Label::createWithSystemFont(formatScore(TotalScore), "Arial", 50, sprig::Size(0, 0),
                                                     sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
    addChild(score, 0);
    score->setPosition(w * 0.5f, h * 0.5f + 268);
    if (newBest_) addBestScoreLabel(score->getPosition());
}

// A score above the best one on the board says so, under the number on the balloon.
void GameSettleLayer::addBestScoreLabel(const sprig::Vec2& scoreAt) {
    auto* best = sprig::Label::createWithSystemFont(qo::QoCCResourceString::shared()->getUserLocString("highScoreLabel"),
                                                    "Arial", 36);
    addChild(best, 0, kBestScoreTag);
    best->setColor(sprig::Color3B(255, 232, 92));
    best->enableShadow();
    best->setPosition(scoreAt.x, scoreAt.y - 62);
    best->setFitWidth(230);  // inside the balloon in every language
}

void GameSettleLayer::initTwoLines() {
    const float w = GameUtils::getVisibleWidth();
    const float y = GameUtils::getVisibleHeight() * 0.5f + (GameUtils::isIPad() ? 30.0f : 0.0f);
    for (float x : {190.0f, w - 190.0f}) {
        auto* rope = sprig::Sprite::createWithSpriteFrameName("string.png");
        if (!rope) continue;
        addChild(rope, -1);
        const float height = rope->getContentSize().height;
        if (height > 0) rope->setScaleY(340 / height);
        rope->setPosition(x, y);
        boardNodes_.push_back(rope);
    }
}

void GameSettleLayer::initScoreDetail() {
    for (sprig::Node* node : boardNodes_) node->removeFromParent();
    boardNodes_.clear();

    initTwoLines();

    const float w = GameUtils::getVisibleWidth();
    const bool tablet = GameUtils::isIPad();
    const int top = static_cast<int>(GameUtils::getVisibleHeight() * 0.5f + (tablet ? 85.0f : 15.0f));
    auto add = [this](sprig::Node* node, int z) {
        addChild(node, z);
        boardNodes_.push_back(node);
    };
    auto text = [](const std::string& s) {
        return sprig::Label::createWithSystemFont(s, "Arial", 35, sprig::Size(0, 0), sprig::TextHAlignment::LEFT,
                                                  sprig::TextVAlignment::TOP);
    };

    if (!tablet) {
        if (auto* badge = sprig::Sprite::createWithSpriteFrameName("small42.png")) {
            add(badge, 0);
            badge->setPosition(120, top + 55);
        }
    }

    static constexpr const char* kPlaceKeys[3] = {"firstPlaceLabel", "secondPlaceLabel", "thirdPlaceLabel"};
    float plateRight = w - 80;
    sprig::Rect plates[3];
    for (int row = 0; row < 3; ++row) {
        const float y = static_cast<float>(top - 94 * row);
        if (auto* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
            add(plate, 0);
            plate->setPosition(w * 0.5f, y);
            plateRight = plate->getBoundingBox().getMaxX();
            plates[row] = plate->getBoundingBox();
        }
        auto* place = text(qo::QoCCResourceString::shared()->getUserLocString(kPlaceKeys[row]));
        add(place, 1);
        place->setAnchorPoint(sprig::Vec2(0, 0.5f));
        place->setPosition(kPlaceX, y);
    }

    watchableRows_.clear();
    const auto board = Singleton<GameGlobal>::instance()->getAllScoreWithName();
    const auto climbs = Singleton<GameGlobal>::instance()->getBoardClimbs();
    for (std::size_t row = 0; row < board.size() && row < 3; ++row) {
        const float y = static_cast<float>(top - 94 * static_cast<int>(row));
        auto* score = text(formatScore(board[row].first));
        add(score, 1);
        score->setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
        score->setPosition(w * 0.5f, y);
        // An older store may hold a name with a line break in it; the row draws it on one line.
        auto* name = text(cleanPlayerName(board[row].second));
        add(name, 1);
        name->setAnchorPoint(sprig::Vec2(0, 0.5f));
        name->setPosition(kNameX, y);
        // A long name is drawn smaller, from the same left edge, and ends clear of the plate's rivets.
        name->setFitWidth(plateRight - kPlateRivetRoom - kNameX);
        if (row < climbs.size() && !climbs[row].empty()) {
            watchableRows_.push_back({plates[row], cleanPlayerName(board[row].second), climbs[row]});
        }
    }
}

void GameSettleLayer::initSignDialog() {
    signDialog_ = SignDialog::create();
    if (!signDialog_) return;
    signDialog_->setClimb(recording());
    signDialog_->setOnSigned([this](const std::string& name) {
        initScoreDetail();
        climbSigned(name);
    });
    addChild(signDialog_, kSignDialogZOrder);
    signDialog_->setScale(2);
    signDialog_->runAction(
        sprig::Sequence::create({sprig::ScaleTo::create(0.2f, 0.8f), sprig::ScaleTo::create(0.1f, 1.0f)}));
}

bool GameSettleLayer::saveScoreBeforeDialog() {
    if (!qualifies_ || signDialog_) return false;
    stopActionByTag(kSignDialogDelayTag);
    sprig::log("save best score");
    Singleton<GameGlobal>::instance()->saveScore(TotalScore, "", recording());
    qualifies_ = false;
    climbSigned("");
    return true;
}

void GameSettleLayer::saveUnsignedScore() {
    if (!signDialog_ || !signDialog_->isVisible()) return;
    sprig::log("save best score");
    Singleton<GameGlobal>::instance()->saveScore(TotalScore, "", recording());
    // The score is in: a hidden dialog means signed, so nothing enters it a second time.
    signDialog_->setVisible(false);
    climbSigned("");
}

void GameSettleLayer::saveScoreBeforeQuit() {
    if (leaving_) return;  // the way out already did what it had to
    if (saveScoreBeforeDialog()) return;
    // The player may have typed a name, or kept the one offered: it goes in as the dialog would sign it.
    if (signDialog_ && signDialog_->isVisible()) signDialog_->signWithTheFieldsText();
}

bool GameSettleLayer::beginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    // Leaving in the moment before the dialog pops in: the score has earned its place all the same.
    if (!saveScoreBeforeDialog()) saveUnsignedScore();
    GameSound::playEffect("button.wav");
    return true;
}

void GameSettleLayer::restartCallback(sprig::Ref*) {
    if (!beginLeaving()) return;
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.3f, BlankLayer::createScene()));
}

void GameSettleLayer::backMenuCallback(sprig::Ref*) {
    if (!beginLeaving()) return;
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, GameStartLayer::createScene()));
}

void GameSettleLayer::worldBoardCallback() {
    if (!beginLeaving()) return;
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, WorldBoardLayer::createScene()));
}

void GameSettleLayer::climbSigned(const std::string& name) {
    if (world_) world_->climbSigned(name);
}

void GameSettleLayer::onKeyReleased(sprig::KeyCode key, sprig::Event* event) {
    if (key != sprig::KeyCode::Back) return;
    // The game scene under this screen opens its pause menu on the same key; the run is over, so the
    // back key here means the exit menu only.
    if (event) event->stopPropagation();
    if (getExitMenu()) return;
    if (auto* menu = EndGameMenuLayer::create()) {
        getExitMenuHost()->addChild(menu, EndGameMenuLayer::kZOrder, EndGameMenuLayer::kTag);
    }
}

sprig::Node* GameSettleLayer::getExitMenuHost() {
    sprig::Node* host = this;
    while (host->getParent()) host = host->getParent();
    return host;
}

EndGameMenuLayer* GameSettleLayer::getExitMenu() {
    return dynamic_cast<EndGameMenuLayer*>(getExitMenuHost()->getChildByTag(EndGameMenuLayer::kTag));
}

std::string GameSettleLayer::recording() const { return world_ ? world_->getRecording() : std::string(); }

bool GameSettleLayer::rowsWatchable() {
    if (leaving_ || getExitMenu()) return false;
    // A score that earned its place goes in first (signed or unsigned): the rows move when it does.
    if (qualifies_ && (!signDialog_ || signDialog_->isVisible())) return false;
    return true;
}

int GameSettleLayer::watchableRowAt(const sprig::Vec2& screenPoint) const {
    const sprig::Vec2 at = convertToNodeSpace(screenPoint);
    for (std::size_t i = 0; i < watchableRows_.size(); ++i) {
        if (watchableRows_[i].plate.containsPoint(at)) return static_cast<int>(i);
    }
    return -1;
}

// A tap on a row that keeps its climb plays that climb again; the tap is the row's only when it begins
// and ends on it, so a slip of the finger off the board watches nothing.
void GameSettleLayer::initRowTouches() {
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event*) {
        pressedRow_ = rowsWatchable() ? watchableRowAt(t->getLocation()) : -1;
        return pressedRow_ >= 0;
    };
    touch->onTouchEnded = [this](sprig::Touch* t, sprig::Event*) {
        const int row = watchableRowAt(t->getLocation());
        if (row < 0 || row != pressedRow_ || !rowsWatchable()) return;
        pressedRow_ = -1;
        // Copied: starting to watch replaces this screen.
        const WatchableRow chosen = watchableRows_[static_cast<std::size_t>(row)];
        if (WatchClimb::watchRecording(chosen.climb, chosen.name)) leaving_ = true;
    };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}
