#pragma once
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/Platform.h"

namespace sprig {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener hears events while `node` is in the running scene; it is dropped when the node leaves.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const;

    // Input from the frame loop. `root` is the running scene (listeners of other nodes are not asked).
    void dispatchTouchBegan(Node* root, const Vec2& location);
    void dispatchTouchMoved(const Vec2& location);
    void dispatchTouchEnded(const Vec2& location);
    void cancelTouch();
    void dispatchKey(Node* root, KeyCode key, bool pressed);
    void dispatchAcceleration(Node* root, const Acceleration& acceleration);

    // Touches are ignored while a scene transition runs.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchActive() const { return touchActive_; }

private:
    void collect(Node* root, EventListener::Kind kind);
    bool isLive(const EventListener* l) const;

    std::vector<EventListener*> listeners_;   // each retained
    std::vector<EventListener*> ordered_;     // scratch: live listeners of one kind, top-most first
    std::vector<EventListenerTouchOneByOne*> claimers_;  // retained while a touch is down
    Touch touch_;
    bool touchActive_ = false;
    bool touchEnabled_ = true;
};

}  // namespace sprig
