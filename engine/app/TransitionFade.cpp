/*
 * Draws the outgoing scene and then the incoming one under a full-size quad whose opacity peaks
 * halfway through. update() advances the clock, triggers the one swap() at the half and tells the
 * director to finish at the end, while drawScenes() works out the opacity from the same clock.
 */
#include "engine/app/TransitionFade.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/render/QuadBuilder.h"

namespace sprig {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    auto* t = new TransitionFade();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->duration_ = duration;
    t->in_ = scene;
    scene->retain();
    t->color_ = color;
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    // Still set only if the transition is destroyed before the swap; the old scene then gets its
    // exit calls here.
    if (out_) {
        out_->onExitTransitionDidStart();
        out_->onExit();
        out_->cleanup();
        out_->release();
    }
    if (in_) in_->release();
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
    // With no duration the new scene enters at once, and the first update() finishes the
    // transition.
    if (duration_ <= 0) swap();
}

void TransitionFade::swap() {
    if (swapped_) return;
    swapped_ = true;
    if (out_) {
        Scene* out = out_;
        out_ = nullptr;
        out->onExitTransitionDidStart();
        out->onExit();
        out->cleanup();
        out->release();
    }
    in_->onEnter();
}

void TransitionFade::update(float dt) {
    elapsed_ += dt;
    if (!swapped_ && elapsed_ + 1e-6f >= duration_ * 0.5f) swap();
    if (elapsed_ + 1e-6f >= duration_) Director::getInstance()->finishTransition();
}

void TransitionFade::drawScenes(RenderList& list) {
    if (Scene* shown = getShownScene()) shown->visit(list, AffineTransform(), 1.0f);
    const float half = std::max(duration_ * 0.5f, 1e-6f);
    // For a duration of 1, an elapsed time of 0.25 gives 0.25 / 0.5 = 0.5 before the swap, and
    // 0.75 gives 1 - 0.25 / 0.5 = 0.5 after it.
    float veil = swapped_ ? 1.0f - (elapsed_ - half) / half : elapsed_ / half;
    veil = std::max(0.0f, std::min(1.0f, veil));
    const Size s = Director::getInstance()->getVisibleSize();
    addQuad(list, AffineTransform(), Rect(0, 0, s.width, s.height), 0, 0, 0, 1, 1, color_, veil);
}

}  // namespace sprig
