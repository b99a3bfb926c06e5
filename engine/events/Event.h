/*
 * Carries the event's type and current node to a listener's callback, and carries back its request
 * to stop, which the dispatcher reads through isStopped once the callback has returned.
 */
#pragma once
#include "engine/platform/Platform.h"

namespace sprig {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

using EventKeyCode = KeyCode;

}  // namespace sprig
