/*
 * Holds the game's texts in English and Chinese in one constant table and copies them into the
 * shared string registry. Screens then ask the registry by key, so a wording can change here
 * without touching the screen that shows it. A key has to be spelled exactly as the screens spell
 * it, since nothing here checks the names or looks for duplicates.
 */
#include "App/AppLocalStrings.h"

#include "QoCCUtility/QoCCResourceString.h"

namespace {

// One key with its text in both languages. The fields point at string literals, so the whole table
// can be constexpr. Line breaks and words in braces are registered as they stand.
struct LocalText {
    const char* key;
    const char* en;
    const char* zh;
};

// Keys nobody shows yet (the start prompt, menu words, the rating button) stay registered for the screens
// that may want them.
constexpr LocalText kTexts[] = {
    {"appFullName", "Bop42", "蹦蹦42"},
    {"startGameLabel", "Touch To Start", "点击屏幕开始游戏"},
    {"continueGameLabel", "Continue", "继续玩"},
    {"restartGameLabel", "Restart", "重新玩"},
    {"backToMenuLabel", "Back To Menu", "回到开始"},
    {"endGameLabel", "End Game", "退出游戏"},
    {"scoreLabel", "SCORE", "分数"},
    {"highScoreLabel", "Best Score!", "最高分!"},
    {"scoreBoardLabel", "Score", "得分"},
    {"nameLabel", "Signed By:", "您的姓名:"},
    {"rankBoardLabel", "Top Score", "排行榜"},
    {"firstPlaceLabel", "1st", "1st"},
    {"secondPlaceLabel", "2nd", "2nd"},
    {"thirdPlaceLabel", "3rd", "3rd"},
    {"settingsLabel", "Settings", "设置"},
    {"musicOnControlLabel", "Music On", "音量开"},
    {"musicOffControlLabel", "Music Off", "音量关"},
    {"effectOnControlLabel", "Effect On", "音效开"},
    {"effectOffControlLabel", "Effect Off", "音效关"},
    {"languageLabel", "Language", "语言"},
    {"suggestLabel", "FeedBack", "意见反馈"},
    {"evaluationLabel", "Rate & Review", "给我评价"},
    {"helpLabel", "Help", "帮助"},
    {"HowToPlay1", "This is a game using \naccelerometer move around \nthe Phone to control \nthe hero for moving around.", "这是个重力感应游戏\n左右轻摇手机来控制主角\n进行左右移动。"},
    {"HowToPlay2", "Tap the screen \nto launch mouth to\n attack monster!", "点击屏幕来\n发射嘴巴攻击怪物!"},
    {"HowToPlay3", "Tap the wing to fly!", "点击翅膀道具飞翔吧!"},
    {"HowToPlay4", "Good, game will start", "非常好!游戏正式开始"},
    {"HowToPlay5", "Good, Show next Tip", "非常好!进入下个教学。"},
    // The world board. {rank}, {total}, {name} and {reason} are filled in where the line is shown.
    {"worldBoardLabel", "World Board", "世界排行榜"},
    {"worldSendLabel", "Send climbs", "上传成绩"},
    {"worldRankLine", "#{rank} of {total} in the world", "世界第{rank}名(共{total}次)"},
    {"worldRankOnlyLine", "#{rank} in the world", "世界第{rank}名"},
    {"worldRefusedLine", "The world board did not take it", "世界排行榜未收录"},
    {"worldUnreachableLabel", "The world board cannot be reached", "无法连接世界排行榜"},
    {"worldLoadingLabel", "Asking the world board...", "正在读取世界排行榜..."},
    {"worldEmptyLabel", "No climbs on the board yet", "排行榜上还没有成绩"},
    {"worldMineLabel", "Your climb", "你的成绩"},
    {"watchingLabel", "watching {name}", "正在观看 {name}"},
    {"watchFailedLabel", "This climb cannot be watched", "无法观看这次攀登"},
};

}  // namespace

// Calling this again rebuilds the registry from the table, and entries registered from elsewhere
// in the meantime are lost.
void AppLocalStrings::init() {
    qo::QoCCResourceString* registry = qo::QoCCResourceString::shared();
    registry->resetLocStrings();
    // Each row becomes two entries: "helpLabel" gets "Help" under "en" and "帮助" under "zh". The
    // settings screen switches between these same two codes, so a third language needs a field in
    // LocalText, a line here and a change there.
    for (const LocalText& text : kTexts) {
        registry->setLocString(text.key, "en", text.en);
        registry->setLocString(text.key, "zh", text.zh);
    }
}
