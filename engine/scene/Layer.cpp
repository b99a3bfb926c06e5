/*
 * Gives screen-sized nodes placed by their origin, with touch, key and acceleration handlers that
 * do nothing until a subclass overrides them, and a variant that fills its rectangle with one
 * colour. The coloured creation paths end in initWithColor, which stores the colour in the node's
 * own colour and opacity, and draw later turns these into a single quad.
 */
#include "engine/scene/Layer.h"

#include <cstdio>

#include "engine/app/Director.h"
#include "engine/render/QuadBuilder.h"

namespace sprig {

Layer::Layer() {
    // Position, scale and rotation work from the bottom-left corner, while the centre anchor still
    // counts in the AR conversions.
    ignoreAnchorPointForPosition_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
}

Layer* Layer::create() { return createWithInit<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}

LayerColor* LayerColor::create() { return createWithInit<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    // Alpha becomes the node's opacity, which visit() multiplies into the children too: a layer
    // made by the plain create() starts at 0 and hides its children as well.
    opacity_ = color.a;
    // Must follow Layer::init(), which sets the visible size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    const Size& s = getContentSize();
    addQuad(list, nodeToWorld, Rect(0, 0, s.width, s.height), 0, 0, 0, 1, 1, color_, opacity);
}

std::string LayerColor::describeContent() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "rgb(%d,%d,%d)", color_.r, color_.g, color_.b);
    return buf;
}

}  // namespace sprig
