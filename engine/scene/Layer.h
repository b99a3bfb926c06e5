#pragma once
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/math/Color.h"
#include "engine/scene/Node.h"

namespace sprig {

// A full-screen node whose origin sits at its position. Its handlers are what a layer's own touch,
// keyboard and acceleration listeners usually call.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

public:
    Layer();

protected:
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;
    std::string describeContent() const override;

public:
    LayerColor() = default;

protected:
};

}  // namespace sprig
