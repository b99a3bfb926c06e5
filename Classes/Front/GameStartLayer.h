#pragma once
// The title screen: the glyphs fall into place, and the player shoots the character's mouth at the start
// sign or at the settings sign. The first sign the mouth touches is the one chosen.
#include "Front/PlayFilesPreload.h"
#include "engine/base/RefVector.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

namespace sprig {
class Scene;
class Sprite;
class Ref;
}  // namespace sprig

class Mouth;
class TitleSprite;

class GameStartLayer : public sprig::Layer {
public:
    // The tag of the exit menu the back key brings up.
    static constexpr int kExitMenuTag = 104;

    static sprig::Scene* createScene();
    static GameStartLayer* create();

    // Every sound of the game, so the first play never waits for a file.
    static void preLoadSound();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    void initContent();
    void initTitle();
    void runTitleAni();

    void startMoveBackMouth();
    void setCanSendMouthOutTrue();

    // Leave for the tutorial or the game (by "ShowTipKey"), or for the settings; the sender is not used.
    void startGame(sprig::Ref* sender);
    void goSettings(sprig::Ref* sender);
    void goWorldBoard();

    const sprig::RefVector<TitleSprite>& getTitleSprites() const { return titleSprites_; }
    sprig::Sprite* getStartSign() const { return startSign_; }
    sprig::Sprite* getTitleCharacter() const { return titleCharacter_; }
    Mouth* getMouth() const { return mouth_; }
    const sprig::Vec2& getMouthHome() const { return mouthHome_; }
    bool getMouthIsOut() const { return mouthIsOut_; }
    const sprig::Rect& getStartRect() const { return startRect_; }
    const sprig::Rect& getSettingsRect() const { return settingsRect_; }
    const sprig::Rect& getWorldRect() const { return worldRect_; }
    bool getTargetReached() const { return targetReached_; }

    GameStartLayer() = default;
    ~GameStartLayer() override;

private:
    sprig::RefVector<TitleSprite> titleSprites_;
    sprig::Sprite* startSign_ = nullptr;
    sprig::Sprite* titleCharacter_ = nullptr;
    Mouth* mouth_ = nullptr;
    sprig::Vec2 mouthHome_;
    bool mouthIsOut_ = false;
    sprig::Rect startRect_;
    sprig::Rect settingsRect_;
    sprig::Rect worldRect_;
    bool targetReached_ = false;
    // The title's glyphs wait, then fall into place within this long.
    static constexpr float kGlyphsWait = 0.5f;
    static constexpr float kGlyphsLongestFall = 1.0f;
    PlayFilesPreload preload_{kGlyphsWait + kGlyphsLongestFall};
};
