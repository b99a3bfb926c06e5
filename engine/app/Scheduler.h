#pragma once
// Runs per-node callbacks. A selector with an interval is called at most once per frame, and only when at
// least the interval has passed since its last call (with 60 frames a second, 0.016 s means every frame and
// 0.032 s every second frame). Nothing runs for a paused target: nodes outside the running scene are paused.
#include <functional>
#include <vector>

#include "engine/scene/Node.h"

namespace sprig {

class Scheduler {
public:
    Scheduler();

    void schedule(Node* target, SEL_SCHEDULE selector, float interval, bool paused);
    void unschedule(Node* target, SEL_SCHEDULE selector);
    bool isScheduled(const Node* target, SEL_SCHEDULE selector) const;
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Engine services that tick every frame before any node (the action manager, the accelerometer).
    using SystemTick = std::function<void(float)>;
    void addSystemTick(SystemTick tick);

    void update(float dt);
    // Whether the frame's system ticks are running now (an action's callback, for instance): work done
    // here comes before the frame's accelerometer reading, work in a node's update or timer after it.
    bool inSystemTicks() const { return inSystemTicks_; }

    // Time scale for the whole scheduler (tests of slow motion, never the game).
    void setTimeScale(float scale) { timeScale_ = scale; }

private:
    struct Timer {
        Node* target;
        SEL_SCHEDULE selector;
        float interval;
        double elapsed;
        bool paused;
        bool removed;
    };
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed;
    };
    void sweep();

    std::vector<SystemTick> systemTicks_;
    std::vector<Timer> timers_;
    std::vector<UpdateEntry> updates_;
    bool updating_ = false;
    bool inSystemTicks_ = false;
    bool needsSweep_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace sprig
