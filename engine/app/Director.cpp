/*
 * Runs the frame loop and the change from one scene to the next. Input reaches handleInput()
 * between frames, while stepFrame() advances time by a fixed interval, runs the scheduler (and
 * through it the actions and the accelerometer), draws if asked and drains the autorelease pool. A
 * requested scene waits in nextScene_ until applyNextScene() makes it the running one, directly or
 * inside a TransitionFade. Both scene pointers hold a reference, so each hand-over must keep
 * retain and release in balance.
 */
#include "engine/app/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/app/Application.h"
#include "engine/app/NotificationCenter.h"
#include "engine/app/Scheduler.h"
#include "engine/app/TransitionFade.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace sprig {

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the whole process
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    // The ticks capture this as a raw pointer, which stays valid because getInstance() never
    // deletes the director.
    scheduler_->addSystemTick([this](float dt) { actionManager_->update(dt); });
    scheduler_->addSystemTick([this](float dt) { tickAccelerometer(dt); });
    renderList_.quads.reserve(1024);
}

void Director::setPlatform(Platform* platform) {
    platform_ = platform;
    // Platform and view may be set in either order; whichever comes second passes the frame size
    // to the view.
    if (platform_ && view_) {
        view_->setFrameSize(static_cast<float>(platform_->frameWidth()), static_cast<float>(platform_->frameHeight()));
    }
}

void Director::setOpenGLView(View* view) {
    view_ = view;
    if (view_ && platform_) {
        view_->setFrameSize(static_cast<float>(platform_->frameWidth()), static_cast<float>(platform_->frameHeight()));
    }
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(640, 960); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }
float Director::getContentScale() const { return view_ ? view_->getScaleX() : 1.0f; }

// The first scene enters at once, inside this call. If a scene is already running or waiting, the
// request goes through replaceScene() and takes effect in the next frame.
void Director::runWithScene(Scene* scene) {
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    if (!scene) return;
    scene->retain();
    nextScene_ = scene;
    applyNextScene();
}

void Director::replaceScene(Scene* scene) {
    // Asking again for the waiting scene must stop here, or discardNextScene() would clean up the
    // very scene about to be shown.
    if (!scene || scene == nextScene_) return;
    // Retained before the waiting scene is dropped, in case that scene holds the last reference to
    // this one. Of several requests made before a change, the last wins.
    scene->retain();
    discardNextScene();
    nextScene_ = scene;
}

// A scene replaced before it was shown never enters, so it never exits either: what its nodes run and
// schedule (a dialog's delay, a screen's tick, which hold their nodes) is stopped here, or the nodes
// would live on, still answering the notifications they listen to (a settlement screen entering its
// score when the game quits).
void Director::discardNextScene() {
    if (!nextScene_) return;
    nextScene_->cleanup();
    nextScene_->release();
    nextScene_ = nullptr;
}

// A transition is itself the running scene while it lasts, so its type is all that needs checking.
bool Director::isInTransition() const { return dynamic_cast<TransitionFade*>(runningScene_) != nullptr; }

Scene* Director::getVisibleScene() const {
    if (auto* t = dynamic_cast<TransitionFade*>(runningScene_)) return t->getShownScene();
    return runningScene_;
}

void Director::applyNextScene() {
    if (!nextScene_) return;
    if (isInTransition()) finishTransition();  // a new change cuts the running one short
    // Read after finishTransition(), whose callbacks may have asked for yet another scene, and
    // cleared before the new scene enters, so that a replaceScene() made in onEnter() is kept for
    // the next change.
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    eventDispatcher_->cancelTouch();
    if (auto* t = dynamic_cast<TransitionFade*>(next)) {
        // The old scene is handed over without a release, since the reference runningScene_ held
        // passes to the transition.
        t->setOutScene(runningScene_);  // the transition now owns the old scene
        runningScene_ = t;
        t->onEnter();
        t->onEnterTransitionDidFinish();
        return;
    }
    // The old scene has fully left before the new one enters, and runningScene_ is set before
    // onEnter(), which can therefore already ask for the running scene.
    endRunningScene();
    runningScene_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    auto* t = dynamic_cast<TransitionFade*>(runningScene_);
    if (!t) return;
    t->swap();
    Scene* in = t->in_;
    // Takes the reference that runningScene_ needs, separate from the transition's own, before the
    // transition is taken down.
    in->retain();
    runningScene_ = in;
    t->onExit();
    t->cleanup();
    t->autorelease();  // the transition may be the one calling: let it go at the end of the frame
    // Comes last, when the incoming scene is already the running one and the transition has been
    // cleaned up.
    in->onEnterTransitionDidFinish();
}

void Director::endRunningScene() {
    Scene* old = runningScene_;
    if (!old) return;
    runningScene_ = nullptr;  // nothing it does on its way out reaches it as the running scene
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->release();
}

void Director::end() {
    if (!terminateAnnounced_) {
        // Set before posting, so an observer that calls end() itself does not announce a second
        // time.
        terminateAnnounced_ = true;
        NotificationCenter::getInstance().postNotification(WILL_TERMINATE_NOTIFICATION);
    }
    ending_ = true;
}

void Director::setAccelerometerEnabled(bool enabled) {
    // The timer restarts only on the change from off to on; enabling it again while it is on does
    // not put off the next reading.
    if (enabled && !accelerometerEnabled_) {
        accelerometerElapsed_ = 0;
        keyboardTilt_.forgetPresses();
    }
    accelerometerEnabled_ = enabled;
    if (platform_) platform_->setAccelerometerEnabled(enabled);
}

void Director::tickAccelerometer(float dt) {
    if (!accelerometerEnabled_) return;
    // The sensor keeps its own pace; the steering keys add a reading on every frame they steer.
    accelerometerElapsed_ += dt;
    // The small tolerance keeps rounding in the summed frame times from delaying a reading by a
    // frame. With frames of 1/60 s and the default interval of 0.1 s, one is due every sixth
    // frame.
    const bool sensorDue = accelerometerElapsed_ + 1e-6 >= accelerometerInterval_;
    if (sensorDue) accelerometerElapsed_ = 0;
    float keys = 0;
    const KeyboardTilt::Frame frame = keyboardTilt_.frame(dt, keys);
    if (!sensorDue && frame == KeyboardTilt::Frame::Idle) return;
    acceleration_.timestamp = elapsedTime_;
    // Works on a copy so that the keys' tilt replaces x for this reading alone, and acceleration_
    // keeps what the sensor last said.
    Acceleration reading = acceleration_;
    if (frame == KeyboardTilt::Frame::Keys) reading.x = keys;
    eventDispatcher_->dispatchAcceleration(runningScene_, reading);
}

void Director::setTextInputReceiver(TextInputReceiver* receiver) {
    // Setting the same receiver again does not start the platform's text input a second time.
    if (receiver == textInput_) return;
    textInput_ = receiver;
    if (platform_) {
        if (receiver) platform_->startTextInput();
        else platform_->stopTextInput();
    }
}

void Director::handleInput(const InputEvent& event) {
    // The flag is up only while the gate runs, so an event the gate feeds back through
    // handleInput() skips it and is handled in full before the outer one goes on.
    if (inputGate_ && !insideGate_) {
        insideGate_ = true;
        const bool pass = inputGate_(event);
        insideGate_ = false;
        if (!pass) return;
    }
    switch (event.type) {
        case InputType::TouchDown:
            eventDispatcher_->dispatchTouchBegan(runningScene_, Vec2(event.x, event.y));
            break;
        case InputType::TouchMove:
            eventDispatcher_->dispatchTouchMoved(Vec2(event.x, event.y));
            break;
        case InputType::TouchUp:
            eventDispatcher_->dispatchTouchEnded(Vec2(event.x, event.y));
            break;
        case InputType::KeyDown:
            keyboardTilt_.keyDown(event.key);
            eventDispatcher_->dispatchKey(runningScene_, event.key, true);
            break;
        case InputType::KeyUp:
            keyboardTilt_.keyUp(event.key);
            // While a box is being edited, the release of Enter or Backspace goes to the receiver
            // and not to the scene.
            if (textInput_ && event.key == KeyCode::Enter) {
                textInput_->finishEditing();
                break;
            }
            if (textInput_ && event.key == KeyCode::Backspace) {
                textInput_->deleteBackward();
                break;
            }
            eventDispatcher_->dispatchKey(runningScene_, event.key, false);
            break;
        // Only stored here; tickAccelerometer() hands it on at the sensor's next interval or on a
        // frame the keys steer.
        case InputType::Tilt:
            acceleration_.x = event.ax;
            acceleration_.y = event.ay;
            acceleration_.z = event.az;
            break;
        case InputType::Text:
            if (textInput_) textInput_->insertText(event.text);
            break;
        case InputType::Composing:
            if (textInput_) textInput_->setComposingText(event.text);
            break;
        case InputType::StorageChanged:
            // Read again on next use, so what the other instance saved is what a new score ranks against.
            KeyValueStore::getInstance().close();
            break;
        case InputType::Background:
            // A key held down now may be let go while the application is away, and would otherwise
            // go on steering after it returns.
            keyboardTilt_.releaseAll();
            if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
            break;
        case InputType::Foreground:
            if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
            break;
        case InputType::Quit:
            end();
            break;
    }
}

// While stopped, game time, the scheduler and scene changes all stand still, but the current scene
// can still be drawn and the pool is still drained.
void Director::stepFrame(bool draw) {
    if (animating_) {
        // Answers from the network arrive between frames, like input events.
        if (platform_ && platform_->http()) platform_->http()->deliver();
        if (frameStartHook_) frameStartHook_();
        // Takes up scenes asked for by input, network answers or the hook; the second call, after
        // the scheduler, takes up those asked for by this frame's work, so they are drawn in the
        // same frame.
        applyNextScene();
        // The step is the set interval and not the measured time, so a slow frame slows the game
        // and never makes it jump.
        const float dt = static_cast<float>(animationInterval_);
        scheduler_->update(dt);
        applyNextScene();
        elapsedTime_ += animationInterval_;
        ++totalFrames_;
    }
    if (draw) {
        const Size visible = getVisibleSize();
        renderList_.reset(visible.width, visible.height);
        // Cleared before drawing, so an edit field has to report itself each frame. If none does,
        // the empty area differs from the last one sent and tells the platform that the field is
        // gone.
        textFieldArea_ = Rect();
        if (auto* t = dynamic_cast<TransitionFade*>(runningScene_)) t->drawScenes(renderList_);
        else if (runningScene_) runningScene_->visit(renderList_, AffineTransform(), 1.0f);
        if (platform_) platform_->render(renderList_);
        if (platform_ && !(textFieldArea_ == textFieldAreaSent_)) platform_->setTextFieldArea(textFieldArea_);
        textFieldAreaSent_ = textFieldArea_;
    }
    // Last, because objects autoreleased during the frame, such as a finished transition, must
    // live until drawing is over.
    AutoreleasePool::current().clear();
}

void Director::reportResourceError(const std::string& message) {
    // Passed as an argument and not as the format, so a percent sign in a file name is printed as
    // it is.
    log("%s", message.c_str());
    resourceErrors_.push_back(message);
}

// The platform, the view, the animation interval, the frame count and the elapsed time carry over
// to the next run.
void Director::reset() {
    discardNextScene();
    endRunningScene();
    eventDispatcher_->cancelTouch();
    inputGate_ = nullptr;
    frameStartHook_ = nullptr;
    accelerometerEnabled_ = false;
    accelerometerElapsed_ = 0;
    acceleration_ = Acceleration();
    keyboardTilt_.releaseAll();
    textInput_ = nullptr;
    ending_ = false;
    animating_ = true;
    // Lets end() post its notification again in the next run.
    terminateAnnounced_ = false;
    resourceErrors_.clear();
    // Drained once the scenes have ended, so what they autoreleased on the way out goes too.
    AutoreleasePool::current().clear();
}

}  // namespace sprig
