#pragma once
// The director owns the running scene and the frame: each frame advances game time by exactly one
// frame interval, then input has already been delivered, the scheduler and actions run, the next scene
// (if one was asked for) takes over, the frame is drawn when someone wants pixels, and the autorelease
// pool is drained.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/View.h"
#include "engine/base/Ref.h"
#include "engine/events/KeyboardTilt.h"
#include "engine/events/Touch.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderList.h"

namespace sprig {

class ActionManager;
class Application;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;
class TransitionFade;

// Receives typed text while an edit box is being edited.
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void finishEditing() = 0;
    // The input method's word still being composed, shown after the text; empty when it is gone.
    virtual void setComposingText(const std::string& text) { (void)text; }
};

class Director {
public:
    static Director* getInstance();

    // The platform backend; not owned. Must be set before scenes are built.
    void setPlatform(Platform* platform);
    Platform* getPlatform() const { return platform_; }

    View* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(View* view);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }
    // Frame pixels per design unit (for sharp text).
    float getContentScale() const;

    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // The scene the player sees: the running scene, or the scene a transition is showing.
    Scene* getVisibleScene() const;
    bool isInTransition() const;

    // Ends the application after the current frame.
    void end();
    bool isEnding() const { return ending_; }
    // The background/foreground pair: while stopped, frames do not advance.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Input for the coming frame, in engine terms.
    void handleInput(const InputEvent& event);
    // Sees every event handed to handleInput before anything else does (a recording of the run, a replay
    // that stands in for the player); an event it answers false to goes no further. Null: none. The
    // gate may call handleInput itself (a replay's own events); those pass it by.
    using InputGate = std::function<bool(const InputEvent& event)>;
    void setInputGate(InputGate gate) { inputGate_ = std::move(gate); }
    // Called as each frame begins to step, before its scheduled work: where a replay hands over the
    // frame's recorded events, exactly where a script's would be delivered. Null: none.
    void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }
    // One fixed step of game time; draws into the render list when `draw` is set.
    void stepFrame(bool draw);
    const RenderList& getRenderList() const { return renderList_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    double getElapsedTime() const { return elapsedTime_; }

    // Accelerometer, as devices offer it: readings at an interval while enabled. The Left and Right
    // keys steer too (KeyboardTilt): while they steer, every frame has a reading of their tilt.
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setAccelerometerInterval(float seconds) { accelerometerInterval_ = seconds; }
    float getAccelerometerInterval() const { return accelerometerInterval_; }
    const Acceleration& getCurrentAcceleration() const { return acceleration_; }

    // The edit box being edited receives typed text; null when none.
    void setTextInputReceiver(TextInputReceiver* receiver);
    TextInputReceiver* getTextInputReceiver() const { return textInput_; }
    // An edit field drawn this frame tells where it is on the screen (design units); the platform hears
    // of it when it changes.
    void noteTextFieldArea(const Rect& area) { textFieldArea_ = area; }

    // A missing or damaged resource. The first one is kept so that the program can stop cleanly.
    void reportResourceError(const std::string& message);
    bool hasResourceError() const { return !resourceErrors_.empty(); }
    const std::vector<std::string>& getResourceErrors() const { return resourceErrors_; }
    void clearResourceErrors() { resourceErrors_.clear(); }

    // Notification posted (through the notification centre) when the application is about to end,
    // so that nothing the player has earned is lost.
    static constexpr const char* WILL_TERMINATE_NOTIFICATION = "sprig.application.will_terminate";

    // Ends every scene and clears the frame state (tests and shutdown).
    void reset();

private:
    Director();
    void applyNextScene();
    void finishTransition();
    // The running scene's way out (exit, cleanup, release); none is running after it.
    void endRunningScene();
    void discardNextScene();
    void tickAccelerometer(float dt);
    friend class TransitionFade;

    Platform* platform_ = nullptr;
    RefPtr<View> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    RenderList renderList_;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool ending_ = false;
    bool animating_ = true;
    std::uint64_t totalFrames_ = 0;
    InputGate inputGate_;
    bool insideGate_ = false;
    std::function<void()> frameStartHook_;
    double elapsedTime_ = 0;
    bool accelerometerEnabled_ = false;
    float accelerometerInterval_ = 0.1f;
    double accelerometerElapsed_ = 0;
    Acceleration acceleration_;  // the sensor's latest
    KeyboardTilt keyboardTilt_;
    TextInputReceiver* textInput_ = nullptr;
    Rect textFieldArea_;
    Rect textFieldAreaSent_;
    std::vector<std::string> resourceErrors_;
    bool terminateAnnounced_ = false;
};

// Device services that some platforms have.
class Device {
public:
    static void setAccelerometerEnabled(bool enabled) { Director::getInstance()->setAccelerometerEnabled(enabled); }
    static void setAccelerometerInterval(float seconds) { Director::getInstance()->setAccelerometerInterval(seconds); }
    // False where tilt can only come from keys or a stick (and before a platform is set).
    static bool hasMotionSensor() {
        const Platform* platform = Director::getInstance()->getPlatform();
        return platform && platform->hasMotionSensor();
    }
    // False where the application cannot end itself (a browser tab); true before a platform is set.
    static bool canQuit() {
        const Platform* platform = Director::getInstance()->getPlatform();
        return !platform || platform->canQuit();
    }
};

}  // namespace sprig
