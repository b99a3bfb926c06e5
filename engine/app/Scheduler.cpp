/*
 * Calls node updates and interval selectors from one per-frame update(), which scales the frame
 * time, then runs the system ticks, the node updates and the due timers in that order. Callbacks
 * may add or remove entries while the lists are being walked, so removal only marks an entry, and
 * sweep() erases the marked ones once the walk is over. Targets are held as plain pointers, so a
 * node has to be unscheduled before it is destroyed.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

namespace sprig {
namespace {
// Frame times are sums of 1/60; a tolerance keeps "at least the interval" from missing by a rounding error.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() {
    timers_.reserve(256);
    updates_.reserve(64);
}

void Scheduler::schedule(Node* target, SEL_SCHEDULE selector, float interval, bool paused) {
    for (Timer& t : timers_) {
        // Entries marked as removed don't match, so a selector unscheduled and scheduled again
        // within one callback gets a fresh timer with no time accumulated.
        if (!t.removed && t.target == target && t.selector == selector) {
            t.interval = interval;  // rescheduling changes the interval only
            return;
        }
    }
    timers_.push_back({target, selector, interval, 0.0, paused, false});
}

void Scheduler::unschedule(Node* target, SEL_SCHEDULE selector) {
    for (Timer& t : timers_) {
        if (!t.removed && t.target == target && t.selector == selector) {
            t.removed = true;
            needsSweep_ = true;
        }
    }
    // During update() the erase is left to its final sweep(), because erasing now would shift the
    // entries its index loops still have to reach.
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const Node* target, SEL_SCHEDULE selector) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.removed && t.target == target && t.selector == selector;
    });
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (UpdateEntry& u : updates_) {
        if (!u.removed && u.target == target) return;
    }
    updates_.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& u : updates_) {
        if (!u.removed && u.target == target) {
            u.removed = true;
            needsSweep_ = true;
        }
    }
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Timer& t : timers_) {
        if (t.target == target && !t.removed) {
            t.removed = true;
            needsSweep_ = true;
        }
    }
    for (UpdateEntry& u : updates_) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            needsSweep_ = true;
        }
    }
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(Node* target) {
    // The accumulated time is kept, so a resumed timer carries on from where it stopped.
    for (Timer& t : timers_) if (t.target == target) t.paused = true;
    for (UpdateEntry& u : updates_) if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Timer& t : timers_) if (t.target == target) t.paused = false;
    for (UpdateEntry& u : updates_) if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    // The first live entry answers for the whole target, timers before updates; a target with no
    // entries counts as not paused.
    for (const Timer& t : timers_) if (t.target == target && !t.removed) return t.paused;
    for (const UpdateEntry& u : updates_) if (u.target == target && !u.removed) return u.paused;
    return false;
}

void Scheduler::addSystemTick(SystemTick tick) { systemTicks_.push_back(std::move(tick)); }

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    updating_ = true;
    inSystemTicks_ = true;
    for (auto& tick : systemTicks_) tick(dt);
    inSystemTicks_ = false;

    // Entries added while callbacks run start with the next frame.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || updates_[i].paused) continue;
        updates_[i].target->update(dt);
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        if (timers_[i].elapsed + kEpsilon < timers_[i].interval) continue;
        // The selector receives the time really accumulated, and any excess over the interval is
        // dropped. With an interval of 0.032 and frames of 1/60 s, the first frame reaches 0.0167
        // and waits; the second reaches 0.0333, passes that on and starts again from 0.
        const float elapsed = static_cast<float>(timers_[i].elapsed);
        timers_[i].elapsed = 0.0;
        // Copied out before the call, since the callback may schedule a timer and make timers_
        // reallocate.
        Node* target = timers_[i].target;
        SEL_SCHEDULE selector = timers_[i].selector;
        (target->*selector)(elapsed);
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
                   updates_.end());
    needsSweep_ = false;
}

}  // namespace sprig
