#pragma once
// Listeners attach to a node ("scene-graph priority"): the node drawn on top is asked first, and a
// listener stops hearing anything when its node leaves the scene.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"

namespace sprig {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard, Acceleration };
    Kind getKind() const { return kind_; }
    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool registered_ = false;
    bool enabled_ = true;
};

// One touch at a time: began claims it by returning true; the claiming listener then gets moved and
// ended. A swallowing listener that claims a touch hides it from the listeners below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    bool claimed_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
    std::function<void(Acceleration*, Event*)> onAcceleration;

private:
    EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
};

}  // namespace sprig
