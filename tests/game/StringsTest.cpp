// The string registry: lookups with their fallbacks, picture names by language, the device language and
// the player's choice across a restart.
#include <string>
#include <vector>

#include "TitleFixture.h"

namespace {

using fronttest::DeviceApp;
using fronttest::FrontTest;
using qo::QoCCResourceString;

// Each test starts after FrontTest::SetUp, which gives it a store of its own, sets the device
// language to "en" and chooses "en" on the shared registry. Tests that build their own registry
// begin with an empty table.
class StringsTest : public FrontTest {};

// The fallback goes to English only, never to Chinese: "onlyChinese" asked for in "de" finds
// neither German nor English text and comes back as the key. An empty language skips the English
// step too, so "scoreLabel" with "" gives "scoreLabel", not "SCORE".
TEST_F(StringsTest, LookupFallsBackToEnglishThenToTheKey) {
    QoCCResourceString registry;
    registry.setLocString("scoreLabel", "en", "SCORE");
    registry.setLocString("scoreLabel", "zh", "分数");
    registry.setLocString("onlyChinese", "zh", "只有中文");
    struct Case {
        const char* key;
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        {"scoreLabel", "en", "SCORE"},       {"scoreLabel", "zh", "分数"},
        {"scoreLabel", "ja", "SCORE"},       {"scoreLabel", "fr", "SCORE"},
        {"scoreLabel", "", "scoreLabel"},    {"neverRegistered", "en", "neverRegistered"},
        {"neverRegistered", "zh", "neverRegistered"}, {"onlyChinese", "zh", "只有中文"},
        {"onlyChinese", "en", "onlyChinese"}, {"onlyChinese", "de", "onlyChinese"},
        {"ScoreLabel", "en", "ScoreLabel"},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.getLocString(c.key, c.language), c.text) << c.key << " / '" << c.language << "'";
    }
}

TEST_F(StringsTest, ARegisteredPairKeepsTheLaterTextAndResetEmptiesTheTableOnly) {
    QoCCResourceString registry;
    // Chosen while only English text gets registered, so the lookup by user language below has to
    // fall back.
    registry.setUserLang("zh");
    registry.setLocString("scoreLabel", "en", "first");
    registry.setLocString("scoreLabel", "en", "second");
    EXPECT_EQ(registry.getLocString("scoreLabel", "en"), "second");
    EXPECT_EQ(registry.getUserLocString("scoreLabel"), "second");  // no Chinese text: English

    // Only the texts go: the same lookup that gave "second" now gives the key, while the chosen
    // language is still "zh".
    registry.resetLocStrings();
    EXPECT_EQ(registry.getLocString("scoreLabel", "en"), "scoreLabel");
    EXPECT_EQ(registry.getUserLang(), "zh");
}

// Nothing is registered here, so the result depends on the name and language alone. Only "zh"
// gives "-zh"; "fr", "ja", "de" and even the empty language give "-en". A name without a dot gets
// the suffix at its end, and a folder in front is kept.
TEST_F(StringsTest, ResourceNamesCarryTheLanguageBeforeTheLastDot) {
    QoCCResourceString registry;
    struct Case {
        const char* name;
        const char* language;
        const char* result;
    };
    const Case cases[] = {
        {"score.png", "en", "score-en.png"},           {"score.png", "zh", "score-zh.png"},
        {"comfirmBtn.png", "fr", "comfirmBtn-en.png"}, {"comfirmBtn.png", "ja", "comfirmBtn-en.png"},
        {"score.png", "", "score-en.png"},             {"title", "zh", "title-zh"},
        {"title", "de", "title-en"},                   {"a.b.png", "en", "a.b-en.png"},
        {"JumpGame/a.b.png", "zh", "JumpGame/a.b-zh.png"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for an earlier language cannot satisfy the
        // check. The log names the language asked for, not the one used: "fr" logs "lang fr"
        // although the picture is "-en".
        bop42test::LogCapture log;
        EXPECT_EQ(registry.getLocResourceString(c.name, c.language), c.result) << c.name << " / " << c.language;
        EXPECT_TRUE(log.contains(std::string("lang ") + c.language)) << c.language;
    }
}

TEST_F(StringsTest, AFreshStartTakesTheDeviceLanguageAndStoresNothing) {
    DeviceApp app;
    struct Case {
        const char* device;
        const char* userLanguage;
        const char* scoreText;
        const char* scorePicture;
    };
    // The device language and the text language can differ: "fr" and "ja" stay the user's language
    // yet show English text, while "nl" and "pt" turn into "en" at once.
    const Case cases[] = {
        {"fr", "fr", "SCORE", "score-en.png"}, {"zh", "zh", "分数", "score-zh.png"},
        {"en", "en", "SCORE", "score-en.png"}, {"nl", "en", "SCORE", "score-en.png"},
        {"ja", "ja", "SCORE", "score-en.png"}, {"pt", "en", "SCORE", "score-en.png"},
    };
    // SetUp's setUserLang("en") left a stored choice, which would win over the device language in
    // the cases below.
    store().deleteValueForKey(QoCCResourceString::kUserLanguageKey);
    AppLocalStrings::init();  // into the shared registry; the fresh ones below get the same table
    for (const Case& c : cases) {
        bop42test::platform().setLanguage(c.device);
        // Built after the device language is set, and anew for each case, so nothing carries over
        // from the previous device.
        QoCCResourceString registry;
        EXPECT_EQ(registry.getSystemLang(), c.userLanguage) << c.device;
        EXPECT_EQ(registry.getUserLang(), c.userLanguage) << c.device;
        registry.setLocString("scoreLabel", "en", "SCORE");
        registry.setLocString("scoreLabel", "zh", "分数");
        EXPECT_EQ(registry.getUserLocString("scoreLabel"), c.scoreText) << c.device;
        EXPECT_EQ(registry.getUserLocResourceString("score.png"), c.scorePicture) << c.device;
        // "none" is the default for a missing key, so getting it back shows that asking for the
        // language wrote nothing.
        EXPECT_EQ(store().getStringForKey(QoCCResourceString::kUserLanguageKey, "none"), "none") << c.device;
    }
}

TEST_F(StringsTest, TheChosenLanguageSurvivesARestartWhateverTheDevice) {
    DeviceApp app;
    // The device stays on "fr" throughout, so a "zh" after the restart can only come from the
    // store.
    bop42test::platform().setLanguage("fr");
    store().deleteValueForKey(QoCCResourceString::kUserLanguageKey);
    {
        QoCCResourceString registry;
        ASSERT_EQ(registry.getUserLang(), "fr");
        registry.setUserLang("zh");
    }
    sprig::KeyValueStore::getInstance().close();  // the process ends; the next one opens the file again
    QoCCResourceString afterRestart;
    EXPECT_EQ(afterRestart.getUserLang(), "zh");
    EXPECT_EQ(store().getStringForKey(QoCCResourceString::kUserLanguageKey), "zh");
}

TEST_F(StringsTest, TheGameTableHasEveryKeyInBothLanguages) {
    AppLocalStrings::init();
    QoCCResourceString* registry = QoCCResourceString::shared();
    const std::vector<std::string> keys = {
        "appFullName",     "startGameLabel",   "continueGameLabel",   "restartGameLabel",    "backToMenuLabel",
        "endGameLabel",    "scoreLabel",       "highScoreLabel",      "scoreBoardLabel",     "nameLabel",
        "rankBoardLabel",  "firstPlaceLabel",  "secondPlaceLabel",    "thirdPlaceLabel",     "settingsLabel",
        "musicOnControlLabel", "musicOffControlLabel", "effectOnControlLabel", "effectOffControlLabel",
        "languageLabel",   "suggestLabel",     "evaluationLabel",     "helpLabel",           "HowToPlay1",
        "HowToPlay2",      "HowToPlay3",       "HowToPlay4",          "HowToPlay5",
    };
    for (const std::string& key : keys) {
        // A key without English text would come back as itself, so any difference means a text was
        // found.
        EXPECT_NE(registry->getLocString(key, "en"), key);
        EXPECT_NE(registry->getLocString(key, "zh"), key);
    }
    struct Exact {
        const char* key;
        const char* language;
        const char* text;
    };
    // The comparison is exact, including the spaces beside the line breaks, as in "screen \nto".
    const Exact exact[] = {
        {"appFullName", "zh", "蹦蹦42"},
        {"HowToPlay2", "en", "Tap the screen \nto launch mouth to\n attack monster!"},
        {"HowToPlay1", "zh", "这是个重力感应游戏\n左右轻摇手机来控制主角\n进行左右移动。"},
        {"evaluationLabel", "en", "Rate & Review"},
        {"thirdPlaceLabel", "zh", "3rd"},
    };
    for (const Exact& e : exact) EXPECT_EQ(registry->getLocString(e.key, e.language), e.text) << e.key;
}

}  // namespace
