#pragma once
// Pictures and input for the widget tests: frames made from a plain texture, taps delivered to the
// running scene through the director as the platform would.
#include <string>

#include "engine/app/Director.h"
#include "engine/base/Image.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

namespace bop42test::ui {

// Registers a frame `name` of w × h pixels cut from the top-left of a larger texture.
inline sprig::SpriteFrame* addFrame(const std::string& name, float w, float h, int textureW = 256, int textureH = 256) {
    sprig::Image image;
    image.width = textureW;
    image.height = textureH;
    image.rgba.assign(static_cast<std::size_t>(textureW) * textureH * 4, 255);
    sprig::Texture2D* texture = sprig::Texture2D::createWithImage(image, name);
    sprig::SpriteFrame* frame = sprig::SpriteFrame::create(texture, sprig::Rect(0, 0, w, h), name);
    sprig::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    return frame;
}

inline void input(sprig::InputType type, float x = 0, float y = 0) {
    sprig::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    sprig::Director::getInstance()->handleInput(e);
}

inline void touchDown(float x, float y) { input(sprig::InputType::TouchDown, x, y); }
inline void touchMove(float x, float y) { input(sprig::InputType::TouchMove, x, y); }
inline void touchUp(float x, float y) { input(sprig::InputType::TouchUp, x, y); }
inline void tap(float x, float y) {
    touchDown(x, y);
    touchUp(x, y);
}

inline void typeText(const std::string& text) {
    sprig::InputEvent e;
    e.type = sprig::InputType::Text;
    e.text = text;
    sprig::Director::getInstance()->handleInput(e);
}

inline void releaseKey(sprig::KeyCode key) {
    sprig::InputEvent e;
    e.type = sprig::InputType::KeyUp;
    e.key = key;
    sprig::Director::getInstance()->handleInput(e);
}

}  // namespace bop42test::ui
