/*
 * Delivers touches, keys and acceleration to listeners tied to scene nodes. Each dispatch has
 * collect build ordered_, the live listeners of one kind under the given root, topmost first. A
 * touch has a longer life: those that accept its start become claimers_, and they alone receive
 * its moves and its end or cancellation. All three lists hold their own references, and isLive is
 * asked again before each callback because an earlier one may have removed or disabled a listener.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace sprig {

EventDispatcher::EventDispatcher() {
    // Room set aside up front, so dispatching to up to 64 listeners and 16 claimers does not
    // allocate.
    listeners_.reserve(64);
    ordered_.reserve(64);
    claimers_.reserve(16);
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener can be registered once at a time; it has to be removed before it can move to
    // another node.
    if (!listener || !node || listener->registered_) return;
    // Only the listener is retained here, not the node, so a node's listeners should be removed
    // before the node goes away.
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Comes last because it may destroy the listener. One that has claimed the current touch lives
    // on through the reference in claimers_, but isLive now skips it.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (std::size_t i = 0; i < listeners_.size();) {
        EventListener* l = listeners_[i];
        if (l->node_ == node) {
            // Erasing moves the next listener into slot i, so i advances only when nothing was
            // removed.
            listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
            l->registered_ = false;
            l->node_ = nullptr;
            l->release();
        } else {
            ++i;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> old;
    // The list is emptied before any release, so a destructor that calls back into the dispatcher
    // finds no half-removed entries.
    old.swap(listeners_);
    for (EventListener* l : old) {
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
    for (EventListenerTouchOneByOne* c : claimers_) c->release();
    claimers_.clear();
    // The touch ends silently here: claimers get no onTouchCancelled.
    touchActive_ = false;
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

bool EventDispatcher::isLive(const EventListener* l) const {
    return l->registered_ && l->enabled_ && l->node_ && l->node_->isRunning();
}

void EventDispatcher::collect(Node* root, EventListener::Kind kind) {
    for (EventListener* l : ordered_) l->release();
    ordered_.clear();
    if (!root) return;
    // Renumbers the tree on each collect, so the order reflects nodes added or moved since the
    // last event.
    root->assignDrawOrder(0);
    for (EventListener* l : listeners_) {
        if (l->kind_ != kind || !isLive(l)) continue;
        const Node* top = l->node_;
        while (top->getParent()) top = top->getParent();
        // Skips listeners whose node hangs under some other root.
        if (top != root) continue;
        // A callback may remove a listener further down the list; this reference keeps the pointer
        // valid until the dispatch ends.
        l->retain();
        ordered_.push_back(l);
    }
    // The node drawn last (on top) is asked first.
    // Insertion sort: stable, allocation-free, and the lists are short.
    for (std::size_t i = 1; i < ordered_.size(); ++i) {
        EventListener* l = ordered_[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders in registration order. Draw orders 2, 5, 5, 1
        // become 5, 5, 2, 1, with the first 5 still ahead of the second.
        while (j > 0 && ordered_[j - 1]->node_->getGlobalDrawOrder() < l->node_->getGlobalDrawOrder()) {
            ordered_[j] = ordered_[j - 1];
            --j;
        }
        ordered_[j] = l;
    }
}

void EventDispatcher::dispatchTouchBegan(Node* root, const Vec2& location) {
    // One touch is tracked at a time, so a new one cancels the old. This comes before the enabled
    // test, so the old touch is cancelled even when touches are switched off.
    if (touchActive_) cancelTouch();
    if (!touchEnabled_) return;
    touch_.id = 0;
    touch_.location = touch_.previousLocation = touch_.startLocation = location;
    touchActive_ = true;
    collect(root, EventListener::Kind::TouchOneByOne);
    for (EventListener* base : ordered_) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!isLive(l) || !l->onTouchBegan) continue;
        Event event(Event::Type::Touch);
        event.setCurrentTarget(l->getNode());
        if (l->onTouchBegan(&touch_, &event)) {
            // A second reference, owned by claimers_, since the one from collect is released at
            // the end of this function.
            l->retain();
            claimers_.push_back(l);
            // A swallowing claimer hides the touch from the nodes beneath it. Without swallowing,
            // the next listener is asked as well and several can claim the same touch.
            if (l->swallow_) break;
        }
        // Stopping works whether or not the listener claimed the touch, and a claim already made
        // stands.
        if (event.isStopped()) break;
    }
    for (EventListener* l : ordered_) l->release();
    ordered_.clear();
}

void EventDispatcher::dispatchTouchMoved(const Vec2& location) {
    if (!touchActive_) return;
    // Must precede the next line, or the old position is lost. Moving from x 10 to x 14 leaves 10
    // as the previous position, while startLocation stays put.
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    // Uses an index and rereads the size because a callback may change claimers_, for example
    // through removeAllEventListeners.
    for (std::size_t i = 0; i < claimers_.size(); ++i) {
        EventListenerTouchOneByOne* l = claimers_[i];
        if (!isLive(l) || !l->onTouchMoved) continue;
        Event event(Event::Type::Touch);
        event.setCurrentTarget(l->getNode());
        l->onTouchMoved(&touch_, &event);
    }
}

void EventDispatcher::dispatchTouchEnded(const Vec2& location) {
    if (!touchActive_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    touchActive_ = false;
    std::vector<EventListenerTouchOneByOne*> claimers;
    // The touch is closed and its claimers are taken out before any callback runs, so a callback
    // can begin a new touch without mixing the two lists.
    claimers.swap(claimers_);
    for (EventListenerTouchOneByOne* l : claimers) {
        if (isLive(l) && l->onTouchEnded) {
            Event event(Event::Type::Touch);
            event.setCurrentTarget(l->getNode());
            l->onTouchEnded(&touch_, &event);
        }
        // Balances the retain made when the touch was claimed, even for listeners that are no
        // longer live.
        l->release();
    }
    claimers.clear();
    // If a callback began a new touch, claimers_ may already hold its claimers and must be left
    // alone.
    if (claimers_.empty()) claimers_.swap(claimers);  // keep the reserved buffer
}

void EventDispatcher::cancelTouch() {
    if (!touchActive_) return;
    touchActive_ = false;
    // Taken out first for the same reason as in dispatchTouchEnded.
    std::vector<EventListenerTouchOneByOne*> claimers;
    claimers.swap(claimers_);
    for (EventListenerTouchOneByOne* l : claimers) {
        if (isLive(l) && l->onTouchCancelled) {
            Event event(Event::Type::Touch);
            l->onTouchCancelled(&touch_, &event);
        }
        l->release();
    }
}

// Keys are not claimed: a press and its release are each offered from the top down, until a
// listener stops the event.
void EventDispatcher::dispatchKey(Node* root, KeyCode key, bool pressed) {
    collect(root, EventListener::Kind::Keyboard);
    for (EventListener* base : ordered_) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!isLive(l)) continue;
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(l->getNode());
        if (pressed && l->onKeyPressed) l->onKeyPressed(key, &event);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : ordered_) l->release();
    ordered_.clear();
}

void EventDispatcher::dispatchAcceleration(Node* root, const Acceleration& acceleration) {
    collect(root, EventListener::Kind::Acceleration);
    // Callbacks receive a pointer to this one local copy, so the caller's reading stays unchanged.
    Acceleration reading = acceleration;
    for (EventListener* base : ordered_) {
        auto* l = static_cast<EventListenerAcceleration*>(base);
        if (!isLive(l) || !l->onAcceleration) continue;
        Event event(Event::Type::Acceleration);
        event.setCurrentTarget(l->getNode());
        l->onAcceleration(&reading, &event);
    }
    for (EventListener* l : ordered_) l->release();
    ordered_.clear();
}

}  // namespace sprig
