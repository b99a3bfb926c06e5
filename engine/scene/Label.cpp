#include "engine/scene/Label.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/QuadBuilder.h"

namespace sprig {

Label::Label() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Label::~Label() {
    if (texture_) texture_->release();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* l = new Label();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->text_ = text;
    l->font_ = font;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
}

void Label::setSystemFontName(const std::string& font) {
    if (font == font_) return;
    font_ = font;
    dirty_ = true;
}

void Label::setSystemFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    dirty_ = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
}

void Label::setTextColor(const Color4B& color) {
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
}

void Label::refresh() const {
    // The colour is drawn into the picture, so that emoji keep theirs: a new colour is a new picture.
    if (!dirty_ && textureColor_ == color_) return;
    dirty_ = false;
    textureColor_ = color_;
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    Platform* platform = Director::getInstance()->getPlatform();
    const_cast<Label*>(this)->contentSize_ = dimensions_;
    if (!platform || text_.empty()) return;
    TextRequest request;
    request.text = text_;
    request.fontName = font_;
    request.fontSize = fontSize_;
    request.hAlign = static_cast<int>(hAlign_);
    request.vAlign = static_cast<int>(vAlign_);
    request.boxWidth = dimensions_.width;
    request.boxHeight = dimensions_.height;
    request.scale = Director::getInstance()->getContentScale();
    request.color = color_;
    textureScale_ = request.scale > 0 ? request.scale : 1.0f;
    Image image;
    if (!platform->rasterizeText(request, image) || image.empty()) {
        log("TEXTURE: cannot draw the text \"%s\" in %s", text_.c_str(), font_.c_str());
        return;
    }
    const_cast<Label*>(this)->contentSize_ =
        Size(static_cast<float>(image.width) / textureScale_, static_cast<float>(image.height) / textureScale_);
    texture_ = Texture2D::createWithImage(image, "label");
    if (texture_) texture_->retain();
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

const Size& Label::getContentSize() const {
    refresh();
    return contentSize_;
}

void Label::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    refresh();
    if (!texture_) return;
    const Size& s = contentSize_;
    if (shadow_) {
        const Rect shadowRect(shadowOffset_.x, shadowOffset_.y, s.width, s.height);
        addQuad(list, nodeToWorld, shadowRect, texture_->getId(), 0, 0, 1, 1,
                Color3B(shadowColor_.r, shadowColor_.g, shadowColor_.b),
                opacity * static_cast<float>(shadowColor_.a) / 255.0f);
    }
    addQuad(list, nodeToWorld, Rect(0, 0, s.width, s.height), texture_->getId(), 0, 0, 1, 1, Color3B::WHITE, opacity);
}

}  // namespace sprig
