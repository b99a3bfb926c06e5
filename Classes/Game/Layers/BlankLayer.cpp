/*
 * Runs one delayed step: the layer arms a 0.4 s timer as it is initialised, and the timer's end
 * starts a new climb.
 */
#include "Game/Layers/BlankLayer.h"

#include <new>

#include "Game/Layers/GameMainLayer.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/scene/Scene.h"

sprig::Scene* BlankLayer::createScene() {
    auto* scene = sprig::Scene::create();
    if (auto* layer = BlankLayer::create()) scene->addChild(layer);
    return scene;
}

BlankLayer* BlankLayer::create() {
    auto* layer = new (std::nothrow) BlankLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool BlankLayer::init() {
    if (!sprig::Layer::init()) return false;
    runAction(sprig::Sequence::create({sprig::DelayTime::create(0.4f), sprig::CallFunc::create([this] { changeScene(); })}));
    return true;
}

void BlankLayer::changeScene() {
    // The 0.1 s is both the length of the fade and the value handed to the new climb's setup.
    GameMainLayer::startClimb(0.1f);
}
