/*
 * The manager keeps a flat list of action and node pairs, holding a reference to both, and
 * update() steps them in the order they were added. Removal only marks an entry and stops its
 * action; sweep() later compacts the list and releases the references. While update() runs,
 * sweep() does nothing, so actions may add or remove entries from inside their own step without
 * shifting the indices in use.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace sprig {

ActionManager::ActionManager() {
    entries_.reserve(1024);
    dead_.reserve(256);
}

ActionManager::~ActionManager() { removeAllActions(); }

// A null action or node is ignored. The references taken here are given back in sweep(), and the
// entry is in the list before the action starts, so lookups made during the start find it.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    // Actions added while the manager steps are first stepped in the next frame.
    entries_.push_back({action, target, paused, false});
    action->startWithTarget(target);
}

// The removed flag makes a second removal harmless: stop() runs once and the references are
// released once.
void ActionManager::removeEntry(Entry& e) {
    if (e.removed) return;
    e.removed = true;
    needsSweep_ = true;
    // Stopping and releasing are deferred to the sweep while stepping, so an action stopping itself
    // (or its node) in its own step is safe.
    if (!updating_) {
        e.action->stop();
    } else if (e.action->getTarget()) {
        e.action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_) {
        if (e.action == action && !e.removed) removeEntry(e);
    }
    if (!updating_) sweep();
}

// Only the first live match in insertion order goes; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            removeEntry(e);
            break;
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    bool any = false;
    for (Entry& e : entries_) {
        if (!e.removed && e.target == target) {
            removeEntry(e);
            any = true;
        }
    }
    if (any && !updating_) sweep();
}

void ActionManager::removeAllActions() {
    for (Entry& e : entries_) removeEntry(e);
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

// Paused actions count as running; entries waiting for the sweep do not.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.removed && e.target == target;
    }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

// This marks existing entries only. An action added later follows the paused argument of
// addAction().
void ActionManager::pauseTarget(const Node* target) {
    for (Entry& e : entries_) if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    for (Entry& e : entries_) if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // The count is taken once, so entries appended during the loop wait for the next update.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        // The raw pointer stays valid through the step even if the action removes itself, because
        // the entry's reference is released only in the sweep.
        Action* action = entries_[i].action;
        action->step(dt);
        // entries_ may have grown during the step: index again rather than keep a reference.
        if (!entries_[i].removed && action->isDone()) {
            // The entry is marked before stop(), so a removal requested from inside stop() skips
            // it.
            entries_[i].removed = true;
            needsSweep_ = true;
            action->stop();
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    if (updating_ || sweeping_) return;
    sweeping_ = true;
    // A release can destroy a node that removes more actions. The nested sweep() returns at once
    // because of sweeping_, but needsSweep_ is set again and this loop makes another pass.
    while (needsSweep_) {
        needsSweep_ = false;
        // Releasing may destroy nodes whose destructors call back into the manager: collect first.
        std::size_t kept = 0;
        // Live entries slide down in order: A, removed B, C becomes A, C with kept at 2.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].removed) dead_.push_back(entries_[i]);
            else entries_[kept++] = entries_[i];
        }
        entries_.resize(kept);
        for (Entry& e : dead_) {
            e.action->release();
            e.target->release();
        }
        dead_.clear();
    }
    sweeping_ = false;
}

}  // namespace sprig
