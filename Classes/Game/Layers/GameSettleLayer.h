#pragma once
// The end-of-run screen, slid in over the world by the over state: the score balloon, the top-three
// board, restart and back to the title. A score that beats "LastScoreKey" brings up the name dialog
// 0.6 s after opening. A score that qualified is never thrown away: leaving through either button
// enters it with an empty name, before the dialog has popped in as well as while it is shown; quitting
// the application enters it with the name in the dialog's field (empty before the dialog exists).
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Layer.h"

namespace sprig {
class Ref;
}

class EndGameMenuLayer;
class SettleWorld;
class SignDialog;

class GameSettleLayer : public sprig::Layer {
public:
    static GameSettleLayer* create();
    bool init() override;
    ~GameSettleLayer() override;
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    void initBottomMenu();
    void initScoreBoard();
    void initTwoLines();
    // (Re)builds the ropes and the board rows from the store; the name dialog calls it after signing.
    void initScoreDetail();
    void initSignDialog();

    void restartCallback(sprig::Ref* sender);
    void backMenuCallback(sprig::Ref* sender);
    // The world board's sign: leaves as the buttons do, for the world board screen.
    void worldBoardCallback();
    // The name the climb goes to the world board with is known (the name dialog has signed).
    void climbSigned(const std::string& name);

    // A row of the top three whose climb was recorded is watched by a tap: its plate, in this layer's
    // coordinates. Empty rows and rows of an older store (no recording) are not listed.
    struct WatchableRow {
        sprig::Rect plate;
        std::string name;
        std::string climb;
    };
    const std::vector<WatchableRow>& getWatchableRows() const { return watchableRows_; }

    // Null until the dialog has popped in.
    SignDialog* getSignDialog() const { return signDialog_; }

    // The back key's exit menu does not live on this screen, which slides in over a world that scrolls:
    // it is hosted by the scene, which nothing moves, so it answers where it is drawn.
    sprig::Node* getExitMenuHost();
    // The exit menu while it is shown, else null.
    EndGameMenuLayer* getExitMenu();

    GameSettleLayer() = default;

    // The run's score beat "LastScoreKey" when the screen opened.
    bool getScoreQualifies() const { return qualifies_; }
    // The score beats the best one on the board: the balloon says "Best Score!".
    bool getIsNewBest() const { return newBest_; }
    static constexpr int kBestScoreTag = 7302;

    // The lowest edge of the bottom menu's buttons, in the layer's own coordinates.
    float getBottomMenuBottom() const { return bottomMenuBottom_; }

private:
    // A qualifying score whose dialog has not popped in yet goes in unsigned, and the dialog never comes.
    // True when it did.
    bool saveScoreBeforeDialog();
    // Enters the score with an empty name when the dialog is still shown (the player has not signed).
    void saveUnsignedScore();
    // The application is ending: a qualifying score that is not in yet goes in, signed with what the
    // name field holds when the dialog is up.
    void saveScoreBeforeQuit();
    // The first press of either button: the unsigned save and the button sound. False on later presses.
    bool beginLeaving();

    // The climb that just ended, as the board keeps it ("" when it was not recorded).
    std::string recording() const;
    // A board row can be watched now: no score is waiting for its name, no menu is up, not leaving.
    bool rowsWatchable();
    int watchableRowAt(const sprig::Vec2& screenPoint) const;
    void initRowTouches();

    SignDialog* signDialog_ = nullptr;       // child of this layer once created
    std::vector<WatchableRow> watchableRows_;  // rebuilt by initScoreDetail()
    int pressedRow_ = -1;
    SettleWorld* world_ = nullptr;           // child of this layer
    std::vector<sprig::Node*> boardNodes_;   // children added by the last initScoreDetail()
    void addBestScoreLabel(const sprig::Vec2& scoreAt);

    float bottomMenuBottom_ = 0;
    bool qualifies_ = false;
    bool newBest_ = false;
    bool leaving_ = false;
};
