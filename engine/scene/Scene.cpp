/*
 * Sizes a scene to the director's visible area once, at init; a later change of that area isn't
 * followed here.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace sprig {

Scene::Scene() {
    ignoreAnchorPointForPosition_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace sprig
