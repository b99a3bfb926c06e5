/*
 * Gives the settings screen its scene factory, its handlers for frames, tilt and keys, and one
 * callback for each control. The nodes it works with are held as raw pointers behind virtual
 * getter and setter pairs, so a subclass can replace the access. The tilt factor sits beside them,
 * with its range and default fixed as constants.
 */
#pragma once
// The settings screen: name and version, the music and effect switches, the tilt sensitivity with a live
// preview hero, and the language, feedback and help buttons. Every change is stored at once.
#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Ref;
class Scene;
class Sprite;
class Slider;
}  // namespace sprig

class JumpHero;

class GameSettingLayer : public sprig::Layer {
public:
    // The same number as GameStartLayer::kExitMenuTag. The title looks its tag up among its own
    // children, so the two layers can share it.
    static constexpr int kExitMenuTag = 104;
    static constexpr int kSliderTag = 1;
    static constexpr float kMinXFactor = 15.0f;
    static constexpr float kMaxXFactor = 60.0f;
    // Has to stay between the two bounds above: 40 lies (40 - 15) / (60 - 15), about 0.56, of the
    // way along the range.
    static constexpr float kDefaultXFactor = 40.0f;

    // GameStartLayer::goSettings fades to the scene this returns.
    static sprig::Scene* createScene();
    static GameSettingLayer* create();

    bool init() override;
    void update(float dt) override;
    void onAcceleration(sprig::Acceleration* acceleration, sprig::Event* event) override;
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    void initIcon();
    void initSensitivity();
    void initMenu();
    void initContent();
    // Sets every caption again from the string registry, in the current user language.
    void refleshLabes();

    void backTitleCallBack(sprig::Ref* sender);
    void languageCallBack(sprig::Ref* sender);
    void feedBackCallBack(sprig::Ref* sender);
    void helpCallBack(sprig::Ref* sender);
    void musicCallBack(sprig::Ref* sender);
    void effectCallBack(sprig::Ref* sender);
    void valueChanged(sprig::Ref* sender);

    virtual JumpHero* getPreviewHero();
    virtual void setPreviewHero(JumpHero* hero);
    virtual sprig::Sprite* getPreviewBoard();
    virtual void setPreviewBoard(sprig::Sprite* board);
    virtual sprig::Label* getAppNameCaption();
    virtual void setAppNameCaption(sprig::Label* label);
    virtual sprig::Label* getLanguageCaption();
    virtual void setLanguageCaption(sprig::Label* label);
    virtual sprig::Label* getSuggestCaption();
    virtual void setSuggestCaption(sprig::Label* label);
    virtual sprig::Label* getEvaluationCaption();
    virtual void setEvaluationCaption(sprig::Label* label);
    virtual sprig::Label* getHelpCaption();
    virtual void setHelpCaption(sprig::Label* label);
    virtual float getXFactor();
    virtual void setXFactor(float factor);

    GameSettingLayer() = default;
    ~GameSettingLayer() override;

private:
    // These pointers start null and do not own what they point to, so test them before use.
    JumpHero* previewHero_ = nullptr;
    sprig::Sprite* previewBoard_ = nullptr;
    sprig::Label* appNameCaption_ = nullptr;
    sprig::Label* languageCaption_ = nullptr;
    sprig::Label* suggestCaption_ = nullptr;
    sprig::Label* evaluationCaption_ = nullptr;
    sprig::Label* helpCaption_ = nullptr;
    // Starts at the default rather than zero, so a read before any setXFactor call still finds a
    // factor inside the range.
    float xFactor_ = kDefaultXFactor;
};
