/*
 * Factories for the three listener kinds. Each allocates its listener and autoreleases it before
 * returning, so a caller gets no reference of its own; the dispatcher retains the listeners
 * registered with it.
 */
#include "engine/events/EventListener.h"

namespace sprig {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> callback) {
    auto* l = new EventListenerAcceleration();
    l->onAcceleration = std::move(callback);
    l->autorelease();
    return l;
}

}  // namespace sprig
