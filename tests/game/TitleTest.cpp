// The title screen: what it loads and plays, the glyphs by language, the mouth shot and the sign hits,
// and where each sign leads.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Front/GameSettingLayer.h"
#include "Front/GameStartLayer.h"
#include "Front/HelpLayer1.h"
#include "Front/PlayFilesGate.h"
#include "Front/TitleSprite.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/Mouth.h"
#include "TitleFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using fronttest::FrontTest;

class TitleTest : public FrontTest {
protected:
    GameStartLayer* openTitle() {
        GameStartLayer* title = GameStartLayer::create();
        EXPECT_NE(title, nullptr);
        return show(title);
    }
    // Lets the glyphs fall, the fade finish, and a mouth shot end.
    void settle() { step(45); }
};

// How many of the other screens' files are open (in the texture cache), after a start with none.
int playFilesOpened() {
    int n = 0;
    for (const char* file : {"JumpGame/GameObject.pvr.ccz", "JumpGame/SettleLayer.pvr.ccz", "JumpGame/bg0.png",
                             "JumpGame/bg1.png", "JumpGame/bg2.png", "JumpGame/accelerateTip.png", "JumpGame/arrowKeyTip.png"})
        n += sprig::TextureCache::getInstance().getTextureForKey(file) != nullptr;
    return n;
}
void forgetEveryFile() {
    sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
    sprig::TextureCache::getInstance().removeAllTextures();
}
// A first start's store: closed, with no file yet (the fixture's language setting made one).
sprig::KeyValueStore& storeWithNoFile() {
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    store.close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.file() + suffix);
    return store;
}

TEST_F(TitleTest, OpeningPreloadsEverySoundAndPlaysTheTitleMusicByTheStoredSwitches) {
    struct Case {
        bool storedMusic;
        int titleMusicStarts;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        store().setBoolForKey("MusicControlKey", c.storedMusic);
        store().setBoolForKey("EffectControlKey", false);
        audio().clear();
        openTitle();
        EXPECT_EQ(audio().count("playMusic", "home_bg.mp3"), c.titleMusicStarts);
        EXPECT_EQ(playMusicValue, c.storedMusic);
        EXPECT_FALSE(playEffectValue);
        EXPECT_EQ(audio().count("preloadMusic"), 3);
        EXPECT_EQ(audio().count("preloadEffect"), 15);
        EXPECT_EQ(audio().count("preloadEffect", "square.wav"), 1);
    }
}

TEST_F(TitleTest, GlyphsFollowTheUserLanguageAndFallIntoPlace) {
    struct Case {
        const char* language;
        std::vector<std::string> frames;
    };
    // The frames as they read from left to right once landed: "Bop42" in English, "蹦蹦42" in Chinese.
    const Case cases[] = {
        {"en", {"b_bop.png", "o_bop.png", "p_bop.png", "four.png", "two.png"}},
        {"fr", {"b_bop.png", "o_bop.png", "p_bop.png", "four.png", "two.png"}},
        {"zh", {"bop-zh.png", "ok-zh.png", "four.png", "two.png"}},
    };
    for (const Case& c : cases) {
        qo::QoCCResourceString::shared()->setUserLang(c.language);
        bop42test::LogCapture log;
        GameStartLayer* title = openTitle();
        EXPECT_TRUE(log.contains(std::string("language:") + c.language));
        std::vector<std::pair<float, std::string>> byX;
        for (TitleSprite* glyph : title->getTitleSprites()) {
            byX.emplace_back(glyph->getTargetPosition().x, glyph->describeContent());
            EXPECT_GT(glyph->getPositionY(), sprig::Director::getInstance()->getVisibleSize().height);
        }
        std::sort(byX.begin(), byX.end());
        std::vector<std::string> frames;
        for (const auto& glyph : byX) frames.push_back(glyph.second);
        EXPECT_EQ(frames, c.frames) << c.language;
        step(120);  // 0.5 s wait and at most 1 s of fall
        for (TitleSprite* glyph : title->getTitleSprites()) {
            EXPECT_NEAR(glyph->getPositionY(), glyph->getTargetPosition().y, 0.01f) << glyph->describeContent();
        }
    }
}

// A browser draws the title before the other screens' atlases have arrived, so every picture on it comes
// from the title's own atlas and pictures.
TEST_F(TitleTest, EveryPictureOfTheTitleIsInTheTitlesOwnFiles) {
    forgetEveryFile();
    bop42test::LogCapture log;
    openTitle();
    settle();
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("ATLAS: no frame named"), std::string::npos) << line;
}

TEST_F(TitleTest, TapsAreIgnoredWhileTheMouthIsOutOrComingBack) {
    GameStartLayer* title = openTitle();
    settle();
    const sprig::Vec2 home = title->getMouthHome();
    audio().clear();
    tap(0, home.y);  // straight to the left, below both signs
    EXPECT_TRUE(title->getMouthIsOut());
    step(10);
    tap(300, 900);
    step(18);  // into the way back
    tap(300, 900);
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 1);
    step(30);
    EXPECT_FALSE(title->getMouthIsOut());
    EXPECT_NEAR(title->getMouth()->getPositionX(), home.x, 0.01f);
    EXPECT_NEAR(title->getMouth()->getPositionY(), home.y, 0.01f);
    EXPECT_FALSE(title->getTargetReached());

    tap(0, home.y);  // home again: the next tap launches
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 2);
}

TEST_F(TitleTest, ATapOnTheCharacterItselfShootsStraightRight) {
    GameStartLayer* title = openTitle();
    settle();
    const sprig::Vec2 at = title->getTitleCharacter()->getPosition();
    tap(at.x, at.y);
    step(3);
    EXPECT_GT(title->getMouth()->getPositionX(), at.x);
    EXPECT_NEAR(title->getMouth()->getPositionY(), at.y, 0.01f);
}

TEST_F(TitleTest, TheFirstSignHitFreezesTheMouthAndChoosesTheScreen) {
    struct Case {
        const char* aimedAt;
        bool settings;
    };
    for (const Case c : {Case{"settings", true}, Case{"start", false}}) {
        store().setBoolForKey("ShowTipKey", false);
        GameStartLayer* title = openTitle();
        title->retain();
        settle();
        const sprig::Rect target = c.settings ? title->getSettingsRect() : title->getStartRect();
        tap(target.getMidX(), target.getMidY());
        for (int i = 0; i < 20 && !title->getTargetReached(); ++i) step(1);
        ASSERT_TRUE(title->getTargetReached()) << c.aimedAt;
        const sprig::Rect hit = title->getMouth()->getRealRect();
        EXPECT_EQ(hit.intersectsRect(title->getSettingsRect()), c.settings) << c.aimedAt;
        EXPECT_EQ(title->getMouth()->getNumberOfRunningActions(), 0u);
        const sprig::Vec2 frozen = title->getMouth()->getPosition();
        step(10);
        EXPECT_EQ(title->getMouth()->getPosition(), frozen);
        EXPECT_EQ(audio().count("playEffect", "start_game.wav"), c.settings ? 0 : 1);
        step(40);
        if (c.settings) {
            EXPECT_NE(runningLayer<GameSettingLayer>(), nullptr);
        } else {
            EXPECT_NE(runningLayer<GameMainLayer>(), nullptr);
        }
        title->release();
        audio().clear();
    }
}

TEST_F(TitleTest, AfterTheFirstHitTheOtherSignNoLongerCounts) {
    GameStartLayer* title = openTitle();
    title->retain();
    settle();
    const sprig::Rect settings = title->getSettingsRect();
    tap(settings.getMidX(), settings.getMidY());
    for (int i = 0; i < 20 && !title->getTargetReached(); ++i) step(1);
    ASSERT_TRUE(title->getTargetReached());
    // Whatever carries the mouth across the start sign now, the choice stands.
    const sprig::Rect start = title->getStartRect();
    title->getMouth()->setPosition(sprig::Vec2(start.getMidX(), start.getMidY()));
    step(2);
    EXPECT_EQ(audio().count("playEffect", "start_game.wav"), 0);
    step(45);
    EXPECT_NE(runningLayer<GameSettingLayer>(), nullptr);
    title->release();
}

TEST_F(TitleTest, StartLeadsToTheTutorialUntilItHasBeenSeen) {
    struct Case {
        bool stored;
        bool showTips;
        bool tutorial;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, true}, Case{true, false, false}}) {
        if (c.stored) store().setBoolForKey("ShowTipKey", c.showTips);
        else store().deleteValueForKey("ShowTipKey");
        store().setBoolForKey("MusicControlKey", true);
        GameStartLayer* title = openTitle();
        audio().clear();
        title->startGame(nullptr);
        EXPECT_EQ(audio().count("playEffect", "start_game.wav"), 1);
        EXPECT_GE(audio().count("stopMusic"), 1);  // the game scene may stop it again as it starts its own
        step(45);
        EXPECT_EQ(runningLayer<HelpLayer1>() != nullptr, c.tutorial);
        EXPECT_EQ(runningLayer<GameMainLayer>() != nullptr, !c.tutorial);
    }
}

TEST_F(TitleTest, StartSoundFollowsTheEffectSwitchEvenWithTheMusicOff) {
    store().setBoolForKey("MusicControlKey", false);
    store().setBoolForKey("EffectControlKey", true);
    store().setBoolForKey("ShowTipKey", false);
    GameStartLayer* title = openTitle();
    EXPECT_EQ(audio().count("playMusic"), 0);
    title->startGame(nullptr);
    EXPECT_EQ(audio().count("playEffect", "start_game.wav"), 1);
}

// The back key opens one exit menu; a second closes it as its continue button does.
TEST_F(TitleTest, TheBackKeyOpensOneExitMenuAndASecondClosesIt) {
    GameStartLayer* title = openTitle();
    const auto menus = [title] {
        int n = 0;
        for (sprig::Node* child : title->getChildren()) n += child->getTag() == GameStartLayer::kExitMenuTag;
        return n;
    };
    releaseBackKey();
    EXPECT_EQ(menus(), 1);
    ASSERT_NE(title->getChildByTag(GameStartLayer::kExitMenuTag), nullptr);
    EXPECT_EQ(title->getChildByTag(GameStartLayer::kExitMenuTag)->getLocalZOrder(), 300);
    releaseBackKey();
    EXPECT_EQ(menus(), 0);
    releaseBackKey();
    EXPECT_EQ(menus(), 1);
}

// A browser brings the other screens' files in while the title is shown: each move the title offers
// waits for them with a bar that fills as they come, and happens in the frame they are all here.
TEST_F(TitleTest, EveryMoveWaitsVisiblyForFilesStillOnTheirWay) {
    enum class Move { Start, Settings, BackKey };
    struct Case {
        const char* name;
        Move move;
    };
    const Case cases[] = {{"start", Move::Start}, {"settings", Move::Settings}, {"back key", Move::BackKey}};
    auto make = [this](Move move, GameStartLayer* title) {
        if (move == Move::Start) title->startGame(nullptr);
        else if (move == Move::Settings) title->goSettings(nullptr);
        else releaseBackKey();
    };
    auto made = [this](Move move, GameStartLayer* title) {
        if (move == Move::Start) return runningLayer<HelpLayer1>() != nullptr;
        if (move == Move::Settings) return runningLayer<GameSettingLayer>() != nullptr;
        return title->getChildByTag(GameStartLayer::kExitMenuTag) != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteValueForKey("ShowTipKey");
        bop42test::platform().setAssetArrival(0.25f);
        GameStartLayer* title = openTitle();
        title->retain();
        audio().clear();
        make(c.move, title);
        step(45);
        EXPECT_FALSE(made(c.move, title)) << "moved before the files were here";
        EXPECT_EQ(audio().count("playEffect", "start_game.wav"), 0);
        auto* gate = dynamic_cast<PlayFilesGate*>(title->getChildByTag(PlayFilesGate::kTag));
        ASSERT_NE(gate, nullptr) << "no progress bar while waiting";
        make(c.move, title);  // asked again while it waits: still one bar
        int bars = 0;
        for (sprig::Node* child : title->getChildren()) bars += child->getTag() == PlayFilesGate::kTag;
        EXPECT_EQ(bars, 1);
        float filled = 0;  // the bar's fill is drawn above its track
        for (sprig::Node* part : gate->getChildren()) {
            if (part->getLocalZOrder() == 1) filled = part->getContentSize().width;
        }
        EXPECT_NEAR(filled, 0.25f * 240, 1.0f);

        bop42test::platform().setAssetArrival(1);
        step(1);
        EXPECT_EQ(title->getChildByTag(PlayFilesGate::kTag), nullptr);
        step(45);
        EXPECT_TRUE(made(c.move, title)) << "did not move once the files were here";
        title->release();
    }
}

// A browser brings the other screens' files in while the title shows; opening them all in the frame the
// shot reaches the start sign held that frame up. The title opens them itself, one a frame, once they
// are here and its glyphs have landed (so the glyphs' fall never stutters).
TEST_F(TitleTest, TheOtherScreensFilesOpenOneAFrameOnceHereAndTheGlyphsHaveLanded) {
    forgetEveryFile();
    // A first start, with no store file yet: the title only reads it, and the store is made in the frame
    // after the last file rather than by the first screen that writes.
    sprig::KeyValueStore& store = storeWithNoFile();
    bop42test::platform().setAssetArrival(0.5f);
    openTitle();
    step(60);  // a second: the glyphs are still falling
    EXPECT_EQ(playFilesOpened(), 0);
    bop42test::platform().setAssetArrival(1);
    step(30);
    EXPECT_EQ(playFilesOpened(), 0) << "opened while the glyphs fell";
    for (int frame = 0, before = 0; frame < 60 && playFilesOpened() < 7; ++frame) {
        step(1);
        EXPECT_LE(playFilesOpened() - before, 1) << "two files in one frame";
        before = playFilesOpened();
    }
    EXPECT_EQ(playFilesOpened(), 7);
    EXPECT_NE(sprig::SpriteFrameCache::getInstance().getSpriteFrameByName("bird0.png"), nullptr);
    EXPECT_FALSE(store.isOpen()) << "the store was made before the title stood still";
    step(1);
    EXPECT_TRUE(store.isOpen());
}

// A shot at the start sign before the title has opened them, all here: the rest are opened one a frame
// (no bar for so short a wait), and the move comes in the frame after the last.
TEST_F(TitleTest, AStartBeforeTheFilesAreOpenOpensTheRestOneAFrameThenMoves) {
    forgetEveryFile();
    GameStartLayer* title = openTitle();
    title->retain();
    audio().clear();
    title->startGame(nullptr);
    sprig::Node* gate = title->getChildByTag(PlayFilesGate::kTag);
    ASSERT_NE(gate, nullptr) << "the move did not wait for the files to be opened";
    EXPECT_FALSE(gate->isVisible()) << "a bar flashes up full for a few frames";
    int frames = 0;
    for (int before = 0; frames < 20 && audio().count("playEffect", "start_game.wav") == 0; ++frames) {
        step(1);
        EXPECT_LE(playFilesOpened() - before, 1) << "two files in one frame";
        before = playFilesOpened();
    }
    EXPECT_EQ(playFilesOpened(), 7);
    EXPECT_EQ(frames, 8);  // seven files, then the move
    step(45);
    EXPECT_NE(runningLayer<HelpLayer1>(), nullptr);
    title->release();
}

// A first start's shot at the start sign a second in, before the title has begun to load: the move
// makes the store in a still frame of its own before it goes (the tutorial's last tap would otherwise).
TEST_F(TitleTest, AFirstStartsMoveMakesTheStoreInAStillFrameBeforeItGoes) {
    forgetEveryFile();
    sprig::KeyValueStore& store = storeWithNoFile();
    GameStartLayer* title = openTitle();
    title->retain();
    step(60);
    const sprig::Rect target = title->getStartRect();
    tap(target.getMidX(), target.getMidY());
    for (int i = 0; i < 20 && !title->getTargetReached(); ++i) step(1);
    ASSERT_TRUE(title->getTargetReached());
    int opened = 0, storeFrame = -1, moveFrame = -1;
    for (int frame = 0; frame < 20 && moveFrame < 0; ++frame) {
        step(1);
        EXPECT_LE(playFilesOpened() - opened, 1) << "two files in one frame";
        if (storeFrame < 0 && store.isOpen()) {
            storeFrame = frame;
            EXPECT_EQ(playFilesOpened(), opened) << "the store was made in a file's frame";
        }
        opened = playFilesOpened();
        if (audio().count("playEffect", "start_game.wav") > 0) moveFrame = frame;
    }
    EXPECT_EQ(opened, 7);
    ASSERT_GE(storeFrame, 0) << "the store was not made before the move";
    EXPECT_EQ(moveFrame, storeFrame + 1);
    for (int i = 0; i < 120 && !runningLayer<HelpLayer1>(); ++i) step(1);
    ASSERT_NE(runningLayer<HelpLayer1>(), nullptr);
    title->release();
}

}  // namespace
