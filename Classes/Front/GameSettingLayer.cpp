/*
 * Builds the settings screen: a tilt-sensitivity slider with a bouncing hero to preview it,
 * switches for music and effects, rows for language, feedback and help, the world board's switch
 * and the way back to the title. The slider writes xFactor_, each accelerometer reading turns that
 * into the hero's sideways speed, and a timer drives the bounce through update(). Captions are
 * kept in members so that a change of language rewrites them in place. Missing pictures are
 * skipped one by one, so the rest of the screen still appears.
 */
#include "Front/GameSettingLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "App/AppSettings.h"
#include "Front/FeedbackNote.h"
#include "Front/FrontAtlases.h"
#include "Front/FrontBackground.h"
#include "Front/GameStartLayer.h"
#include "Front/HelpLayer1.h"
#include "Front/SwitchWidget.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "QoCCUtility/QoCCUtility.h"
#include "World/WorldSwitchRow.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"

namespace {

constexpr const char* kFont = "Arial";
constexpr float kCaptionSize = 30.0f;
constexpr float kBoardTextSize = 22.0f;
// The preview hero's bounce off its board, the speed a plain board gives in the game.
constexpr float kPreviewJumpSpeed = 25.0f;
// On a screen 960 high the row lies at 480 + 200 = 680.
constexpr float kSliderRowAboveMiddle = 200.0f;  // the slider's plank, from the screen's middle
constexpr float kBoardTopGap = 4.0f;             // between the version board's top and the screen's
constexpr float kRopeEndInPlank = 12.0f;         // how far up behind the plank a rope ends

// The text is looked up in the user's current language at the moment of the call, so a label that
// is already showing has to be given it again after a switch.
std::string localText(const char* key) { return qo::QoCCResourceString::shared()->getUserLocString(key); }

// The label does not remember its key; refleshLabes() pairs the two again.
sprig::Label* makeCaption(const char* key, float size) {
    return sprig::Label::createWithSystemFont(localText(key), kFont, size, sprig::Size(0, 0),
                                              sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
}

}  // namespace

// If the layer cannot be built the scene is returned empty, so the caller still has a scene to
// switch to.
sprig::Scene* GameSettingLayer::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (GameSettingLayer* layer = GameSettingLayer::create()) scene->addChild(layer);
    return scene;
}

GameSettingLayer* GameSettingLayer::create() { return sprig::createWithInit<GameSettingLayer>(); }

// The timer set in init() calls into this object, so it is taken off before the object goes.
GameSettingLayer::~GameSettingLayer() { unschedule(&GameSettingLayer::update); }

bool GameSettingLayer::init() {
    if (!Layer::init()) return false;
    // The title has loaded the interface atlas already; loading it again costs nothing and lets the screen
    // stand on its own.
    loadFrontAtlases(false);
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();

    // Back to front: the sky, the preview's board, its hero, then everything else: the bouncing hero
    // passes behind the rows it reaches instead of over their words.
    addFrontBackground(this, -3);
    // Null until a label is made; refleshLabes() passes over a caption that is null.
    evaluationCaption_ = nullptr;
    helpCaption_ = nullptr;

    previewHero_ = JumpHero::createHero();
    if (previewHero_) {
        // Starts above the board, which lies at height 10, so the first thing the preview does is
        // fall onto it. update() uses the same point to bring the hero back.
        previewHero_->setPosition(w / 2, h / 4);
        addChild(previewHero_, -1);
    }

    // Ten readings a second are asked for, while update() runs about sixty times. A new slider
    // value therefore reaches the hero with the next reading, not at once.
    sprig::Device::setAccelerometerInterval(0.1f);
    sprig::Device::setAccelerometerEnabled(true);
    auto* accel = sprig::EventListenerAcceleration::create(
        [this](sprig::Acceleration* a, sprig::Event* e) { onAcceleration(a, e); });
    // The callback captures this layer, so the listener is tied to the layer as its node.
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(accel, this);

    initIcon();
    initSensitivity();
    // A period of 0.016 seconds is about 60 calls a second.
    schedule(&GameSettingLayer::update, 0.016f);
    // The menu goes before the content: both sit at z-order 0, and the menu's buttons are full
    // plates that would otherwise cover the rows' icons and captions.
    initMenu();
    initContent();

    if (qo::QoCCUtility::isAndroid()) {
        auto* keys = sprig::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](sprig::KeyCode key, sprig::Event* event) { onKeyReleased(key, event); };
        sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    return true;
}

void GameSettingLayer::initIcon() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    // Added before the board at the same z-order, so the glow lies behind it.
    if (sprig::Sprite* light = sprig::Sprite::create("JumpGame/light.png")) {
        light->setScale(2.0f);
        light->setPosition(w * 0.5f, h * 0.5f + 200);
        // Two seconds down to opacity 100 and two back to 255: a four-second pulse that dims the
        // light without putting it out.
        light->runAction(sprig::RepeatForever::create(
            sprig::Sequence::create({sprig::FadeTo::create(2.0f, 100), sprig::FadeTo::create(2.0f, 255)})));
        addChild(light);
    }
    sprig::Sprite* board = sprig::Sprite::createWithSpriteFrameName("gameVersion.png");
    // The icon and both texts are children of the board, so without it there is nothing to hang
    // them on and appNameCaption_ is not set here.
    if (!board) return;
    // The lower of two heights wins. For a board 240 high on a screen 960 high, 480 + 318 = 798
    // beats 960 - 120 - 4 = 836. On a screen 853 high it is 744.5 against 729, so the board sits
    // at 729 and its top at 849, 4 below the edge.
    const sprig::Size size = board->getContentSize();
    // On a short screen (4:3) the board comes down until its top is whole.
    board->setPosition(w * 0.5f, std::min(h * 0.5f + 318, h - size.height * 0.5f - kBoardTopGap));
    addChild(board);
    if (sprig::Sprite* icon = sprig::Sprite::createWithSpriteFrameName("Icon-120.png")) {
        // Positions inside the board are in its own coordinates, so its contents come along when
        // it is lowered.
        icon->setPosition(80, 118);
        board->addChild(icon);
    }
    appNameCaption_ = makeCaption("appFullName", kBoardTextSize);
    appNameCaption_->setPosition(size.width - 46, size.height * 0.5f + 30);
    board->addChild(appNameCaption_);
    sprig::Label* version = sprig::Label::createWithSystemFont(
        "V" + qo::QoCCUtility::getBundleVersion(), kFont, kBoardTextSize, sprig::Size(0, 0),
        sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
    // Placed from the name caption, so moving that one moves both. The label is not kept in a
    // member, because its text is the same in both languages.
    version->setPosition(appNameCaption_->getPositionX(), appNameCaption_->getPositionY() - 30);
    board->addChild(version);
}

// Builds the preview's board and the slider row, then loads the saved factor. The factor is read
// even when the slider could not be made, so the preview still reacts to tilting.
void GameSettingLayer::initSensitivity() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    const float y0 = h * 0.5f + kSliderRowAboveMiddle;

    previewBoard_ = sprig::Sprite::createWithSpriteFrameName("settingBoard.png");
    if (previewBoard_) {
        previewBoard_->setPosition(w * 0.5f, 10);  // sunk a little into the bottom edge, as ground is
        // Behind the hero at -1, so the hero is drawn in front of the board it lands on.
        addChild(previewBoard_, -2);
    }
    if (sprig::Sprite* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
        plate->setPosition(w * 0.5f, y0);
        addChild(plate);
    }
    if (sprig::Sprite* icon = sprig::Sprite::createWithSpriteFrameName("accelerometerIcon.png")) {
        icon->setPosition(130, y0);
        addChild(icon);
    }
    sprig::Slider* slider =
        sprig::Slider::create("JumpGame/sliderTrack.png", "JumpGame/sliderProgress.png", "JumpGame/sliderThumb.png");
    if (slider) {
        slider->setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
        // The range goes in before the saved value, which setValue() below limits to it.
        slider->setMinimumValue(kMinXFactor);
        slider->setMaximumValue(kMaxXFactor);
        slider->setPosition(w * 0.5f + 20, y0);
        // Attached after the range is set and before setValue(): a callback during the range
        // set-up would overwrite the saved factor before it is read.
        slider->setValueChangedCallback([this](sprig::Slider* sender) { valueChanged(sender); });
        addChild(slider, 0, kSliderTag);
    }
    // kDefaultXFactor applies as long as nothing has been saved under this key.
    xFactor_ = sprig::KeyValueStore::getInstance().getFloatForKey("HeroXFactorKey", kDefaultXFactor);
    if (slider) slider->setValue(xFactor_);  // clamps, and stores the clamped value through valueChanged
}

// Runs for each change of the slider and saves at once, so leaving the screen needs no saving
// step. A sender that is not a slider is ignored.
void GameSettingLayer::valueChanged(sprig::Ref* sender) {
    auto* slider = dynamic_cast<sprig::Slider*>(sender);
    if (!slider) return;
    xFactor_ = slider->getValue();
    sprig::KeyValueStore::getInstance().setFloatForKey("HeroXFactorKey", xFactor_);
    sprig::log("factor:%f", xFactor_);
}

// Replaces the sideways speed alone; the vertical speed belongs to the bounce and is carried over.
// A reading of 0.5 gives a speed of half xFactor_, which is how the slider's setting becomes
// visible.
void GameSettingLayer::onAcceleration(sprig::Acceleration* acceleration, sprig::Event*) {
    if (!previewHero_) return;
    previewHero_->setVelocity(
        sprig::Vec2(static_cast<float>(acceleration->x * xFactor_), previewHero_->getVelocity().y));
}

// One step of the preview: the hero's own update, the landing test, then the rescue of a hero that
// fell past the board. Without a board the hero just falls and is brought back again and again.
void GameSettingLayer::update(float dt) {
    if (!previewHero_) return;
    previewHero_->update(dt);
    // One landing, one sound: the hero overlaps the board for a few frames of each bounce, and only the
    // first finds it falling.
    if (previewBoard_ && previewHero_->getVelocity().y <= 0.0f &&
        previewHero_->getRect().intersectsRect(previewBoard_->getBoundingBox())) {
        GameSound::playEffect("normalBoard.wav");
        // The upward speed makes the falling test above fail on the next frames, so one landing is
        // not counted twice. The sideways speed stays, so a tilt carries on through the bounce.
        previewHero_->setVelocity(sprig::Vec2(previewHero_->getVelocity().x, kPreviewJumpSpeed));
    }
    previewHero_->place();
    // A drift off the small board would leave the slider without its preview: a hero that fell below
    // the screen is put back over its board.
    if (previewHero_->getPositionY() + static_cast<float>(previewHero_->getHeight()) * 0.5f < 0.0f) {
        // Reached when the position plus half the height is below zero. For a hero 100 high, -50
        // gives exactly 0 and is left alone, while -51 gives -1 and brings the hero back.
        previewHero_->comeBackAt(
            sprig::Vec2(GameUtils::getVisibleWidth() / 2, GameUtils::getVisibleHeight() / 4));
    }
}

// Adds the ropes, the row with the two sound switches, and the icons and captions of the three
// rows whose buttons initMenu() has already placed.
void GameSettingLayer::initContent() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    // The other rows are measured from this point: x lines up with the accelerometer icon, and y
    // is 100 below the slider row, 580 on a screen 960 high.
    const sprig::Vec2 p(130, h * 0.5f + 100);

    // Starts at the middle of the slider's row and goes down by half the plank's height. If the
    // frame is not in the cache the middle stands in for the edge.
    float sliderPlankBottom = h * 0.5f + kSliderRowAboveMiddle;
    if (const sprig::SpriteFrame* plank = sprig::SpriteFrameCache::getInstance().getSpriteFrameByName("settleBoard.png")) {
        sliderPlankBottom -= plank->getOriginalSize().height * 0.5f;
    }
    // The same distance from either side: 184 and 456 on a screen 640 wide.
    for (float x : {184.0f, w - 184.0f}) {
        if (sprig::Sprite* rope = sprig::Sprite::createWithSpriteFrameName("string.png")) {
            // The version board hangs from the top of the screen down to the slider's plank, behind
            // which the rope ends (not below it); on a tall phone the rope grows upward from its lower
            // end until it reaches the top edge instead of ending in the sky.
            const float length = rope->getContentSize().height;
            // The higher of the two ends wins, so the rope does not show below the plank. With a
            // rope 500 long and a plank 90 high on a screen 960 high, 880 - 250 = 630 loses to 680
            // - 45 + 12 = 647.
            const float lowerEnd = std::max(h * 0.5f + 400 - length * 0.5f, sliderPlankBottom + kRopeEndInPlank);
            rope->setPosition(x, lowerEnd + length * 0.5f);
            // The length test keeps the division below from dividing by zero.
            if (length > 0 && lowerEnd + length < h) {
                // Scaling works around the middle, so the middle has to move as well. On a screen
                // 1400 high, a rope 300 long with its lower end at 950 would stop at 1250; scaled
                // by 450 / 300 = 1.5 and centred at 1175, it runs from 950 to 1400.
                rope->setScaleY((h - lowerEnd) / length);
                rope->setPositionY((lowerEnd + h) * 0.5f);
            }
            // Behind the planks at z-order 0, which hide the rope's end.
            addChild(rope, -1);
        }
    }
    if (sprig::Sprite* plate = sprig::Sprite::createWithSpriteFrameName("settleBoard.png")) {
        // A plain plate rather than a button, because the two switches on it take the touches
        // themselves.
        plate->setPosition(w * 0.5f, h * 0.5f + 100);
        addChild(plate);
    }
    if (sprig::Sprite* musicIcon = sprig::Sprite::createWithSpriteFrameName("musicIcon.png")) {
        musicIcon->setPosition(p);
        addChild(musicIcon);
    }
    if (SwitchWidget* music = SwitchWidget::create(playMusicValue, [this](sprig::Ref* s) { musicCallBack(s); })) {
        music->setPosition(p.x + 80, p.y);
        addChild(music);
    }
    // With p.x at 130 the icons stand at 130 and 330 and their switches at 210 and 410.
    const sprig::Vec2 effectAt(p.x + 200, p.y);
    if (sprig::Sprite* effectIcon = sprig::Sprite::createWithSpriteFrameName("effectIcon.png")) {
        effectIcon->setPosition(effectAt);
        addChild(effectIcon);
    }
    if (SwitchWidget* effect = SwitchWidget::create(playEffectValue, [this](sprig::Ref* s) { effectCallBack(s); })) {
        effect->setPosition(effectAt.x + 80, effectAt.y);
        addChild(effect);
    }

    // The caption field is the address of a member pointer, so the loop can store each new label
    // where refleshLabes() looks for it.
    struct Row {
        const char* icon;
        const char* key;
        float down;
        sprig::Label** caption;
    };
    // The second row lies at h/2 + 100 - 190 = h/2 - 90, which is the middle of the menu in
    // initMenu(). The step of 95 has to match the button height plus the padding of 18 there;
    // change one and the captions drift off their buttons.
    const Row rows[] = {
        {"LanguageIcon.png", "languageLabel", 95, &languageCaption_},
        {"SuggestIcon.png", "suggestLabel", 190, &suggestCaption_},
        {"EvaluationIcon.png", "helpLabel", 285, &helpCaption_},
    };
    for (const Row& row : rows) {
        const sprig::Vec2 at(p.x, p.y - row.down);
        if (sprig::Sprite* icon = sprig::Sprite::createWithSpriteFrameName(row.icon)) {
            icon->setPosition(at);
            addChild(icon);
        }
        sprig::Label* caption = makeCaption(row.key, kCaptionSize);
        // Anchored at the left edge, so captions of different lengths start in one line and stay
        // there when the language changes.
        caption->setAnchorPoint(sprig::Vec2(0.0f, 0.5f));
        caption->setPosition(at.x + 64, at.y);
        addChild(caption);
        *row.caption = caption;
    }
}

// Makes the touchable parts: three plates for the rows, the world board's switch and the back
// arrow. The plates carry no text of their own; initContent() lays icons and captions over them.
void GameSettingLayer::initMenu() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    // Gives null when the plate's frame cannot be found, which the loop below filters out.
    auto button = [](sprig::MenuItem::Callback callback) -> sprig::MenuItem* {
        sprig::Sprite* picture = sprig::Sprite::createWithSpriteFrameName("settleBoard.png");
        // One sprite serves as both the normal and the pressed picture.
        return picture ? sprig::MenuItemSprite::create(picture, picture, callback) : nullptr;
    };
    std::vector<sprig::MenuItem*> items;
    // The order here is the order on screen from the top and has to match the rows in
    // initContent(), or a caption would stand over another row's button.
    for (sprig::MenuItem* item : {button([this](sprig::Ref* s) { languageCallBack(s); }),
                                  button([this](sprig::Ref* s) { feedBackCallBack(s); }),
                                  button([this](sprig::Ref* s) { helpCallBack(s); })}) {
        if (item) items.push_back(item);
    }
    sprig::Menu* menu = sprig::Menu::createWithArray(items);
    menu->alignItemsVerticallyWithPadding(18);
    menu->setPosition(w * 0.5f, h * 0.5f - 90);
    addChild(menu);

    // The world board's switch shares the back arrow's strip, on its left.
    if (WorldSwitchRow* world = WorldSwitchRow::create()) {
        world->setPosition(w * 0.5f - 20, h * 0.5f - 276);
        addChild(world, 0, WorldSwitchRow::kTag);
    }
    if (sprig::Sprite* back = sprig::Sprite::createWithSpriteFrameName("settingBack.png")) {
        sprig::MenuItem* item = sprig::MenuItemSprite::create(back, back, [this](sprig::Ref* s) { backTitleCallBack(s); });
        sprig::Menu* backMenu = sprig::Menu::create({item});
        // The same height as the world board's switch, 276 below the middle.
        backMenu->setPosition(w - 140, h * 0.5f - 276);
        addChild(backMenu);
    }
}

// Writes the text of the current language into every caption that exists. The language has to be
// set before the call, since the lookup goes by the user's language.
void GameSettingLayer::refleshLabes() {
    struct Caption {
        sprig::Label* label;
        const char* key;
    };
    const Caption captions[] = {
        {appNameCaption_, "appFullName"}, {languageCaption_, "languageLabel"}, {suggestCaption_, "suggestLabel"},
        {evaluationCaption_, "evaluationLabel"}, {helpCaption_, "helpLabel"},
    };
    for (const Caption& caption : captions) {
        if (caption.label) caption.label->setString(localText(caption.key));
    }
    // The switch row is found by its tag instead of a member. The cast gives null when the row was
    // not created, and the refresh is then skipped.
    if (auto* world = dynamic_cast<WorldSwitchRow*>(getChildByTag(WorldSwitchRow::kTag))) world->refreshCaption();
}

// Flips the music setting in two places: playMusicValue for the running game and the store for
// later. Switching off returns early, so the click is heard just when switching on.
void GameSettingLayer::musicCallBack(sprig::Ref*) {
    sprig::log("musicCallBack");
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    if (playMusicValue) {
        GameSound::stopMusic();
        store.setBoolForKey("MusicControlKey", false);
        playMusicValue = false;
        return;
    }
    playMusicValue = true;
    // The title music may still be playing; it is never started a second time.
    if (!sprig::AudioEngine::getInstance().isBackgroundMusicPlaying()) GameSound::playMusic("home_bg.mp3", true);
    store.setBoolForKey("MusicControlKey", true);
    GameSound::playEffect("button.wav");
}

// Works like the music switch, but there is no playing track to stop or start. Switching off makes
// no click.
void GameSettingLayer::effectCallBack(sprig::Ref*) {
    sprig::log("effectCallBack");
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    if (playEffectValue) {
        store.setBoolForKey("EffectControlKey", false);
        playEffectValue = false;
        return;
    }
    // Set ahead of the click below, so the click is played with effects already on.
    playEffectValue = true;
    store.setBoolForKey("EffectControlKey", true);
    GameSound::playEffect("button.wav");
}

// Switches between English and Chinese and rewrites the captions; with any other language code the
// press changes nothing but plays its click.
void GameSettingLayer::languageCallBack(sprig::Ref*) {
    sprig::log("language");
    GameSound::playEffect("button.wav");
    qo::QoCCResourceString* registry = qo::QoCCResourceString::shared();
    // Both tests look at this copy, taken before the switch, and the else keeps one press from
    // switching there and back.
    const std::string language = registry->getUserLang();
    if (language == "en") {
        registry->setUserLang("zh");
        refleshLabes();
    } else if (language == "zh") {
        registry->setUserLang("en");
        refleshLabes();
    }
}

// Tries a mail program first and falls back to showing the address on a note.
void GameSettingLayer::feedBackCallBack(sprig::Ref*) {
    sprig::log("feedback");
    GameSound::playEffect("button.wav");
    const std::vector<std::string> recipients{AppSettings::feekbackEmail()};
    // For an app shown as "Name" at version 1.0 in English this gives "[Name V1.0] - FeedBack".
    // The last part follows the chosen language.
    const std::string subject = "[" + AppSettings::appNameInStore() + " V" + qo::QoCCUtility::getBundleVersion() +
                                "] - " + localText("suggestLabel");
    if (qo::QoCCUtility::sendEmail(recipients, subject, "")) return;
    // No mail program took it: the player can still write to the address by hand.
    if (!getChildByTag(FeedbackNote::kTag)) {
        // The tag check above keeps a second failed attempt from stacking another note on the
        // first.
        if (FeedbackNote* note = FeedbackNote::create(recipients.front())) {
            addChild(note, FeedbackNote::kZOrder, FeedbackNote::kTag);
        }
    }
}

// Leaves through a half-second fade to the first help page.
void GameSettingLayer::helpCallBack(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, HelpLayer1::createScene()));
}

void GameSettingLayer::backTitleCallBack(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    // Undoes the switch-on from init() before the title takes over.
    sprig::Device::setAccelerometerEnabled(false);
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, GameStartLayer::createScene()));
}

// Opens the exit menu on the back key. The tag check ignores further presses while one is open, so
// menus do not pile up.
void GameSettingLayer::onKeyReleased(sprig::KeyCode key, sprig::Event*) {
    if (key != sprig::KeyCode::Back || getChildByTag(kExitMenuTag)) return;
    // Z-order 300 puts the menu above the feedback note at 250.
    if (EndGameMenuLayer* menu = EndGameMenuLayer::create()) addChild(menu, 300, kExitMenuTag);
}

JumpHero* GameSettingLayer::getPreviewHero() { return previewHero_; }
// Swaps the pointer alone: the old hero stays a child of the layer and the new one is not added.
// With null, update() and onAcceleration() return at once.
void GameSettingLayer::setPreviewHero(JumpHero* hero) { previewHero_ = hero; }
sprig::Sprite* GameSettingLayer::getPreviewBoard() { return previewBoard_; }
// With null the landing test is skipped, so the hero falls through and is brought back from below.
void GameSettingLayer::setPreviewBoard(sprig::Sprite* board) { previewBoard_ = board; }
sprig::Label* GameSettingLayer::getAppNameCaption() { return appNameCaption_; }
// This and the other caption setters change which label refleshLabes() writes to; null takes that
// caption out of the refresh.
void GameSettingLayer::setAppNameCaption(sprig::Label* label) { appNameCaption_ = label; }
sprig::Label* GameSettingLayer::getLanguageCaption() { return languageCaption_; }
void GameSettingLayer::setLanguageCaption(sprig::Label* label) { languageCaption_ = label; }
sprig::Label* GameSettingLayer::getSuggestCaption() { return suggestCaption_; }
void GameSettingLayer::setSuggestCaption(sprig::Label* label) { suggestCaption_ = label; }
sprig::Label* GameSettingLayer::getEvaluationCaption() { return evaluationCaption_; }
void GameSettingLayer::setEvaluationCaption(sprig::Label* label) { evaluationCaption_ = label; }
sprig::Label* GameSettingLayer::getHelpCaption() { return helpCaption_; }
void GameSettingLayer::setHelpCaption(sprig::Label* label) { helpCaption_ = label; }
float GameSettingLayer::getXFactor() { return xFactor_; }
// Touches neither the slider nor the saved value. The new factor applies from the next
// accelerometer reading until the slider is moved.
void GameSettingLayer::setXFactor(float factor) { xFactor_ = factor; }
