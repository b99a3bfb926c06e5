/*
 * Shows text by having the platform draw it into an image, which becomes a texture and is then
 * drawn as a quad. Setters only record the change; refresh does the costly work when the size, the
 * drawn font size or the picture is next asked for, so several changes in a row cost one redraw.
 * Since reading the size can trigger that work, refresh is const and updates cached state behind
 * it.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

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
        // Nothing has been autoreleased yet, so a failed label is deleted directly.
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
    // Setting the same text again, as a counter updated each frame may do, costs no redraw.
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

void Label::setFitWidth(float width) {
    if (width == fitWidth_) return;
    fitWidth_ = width;
    dirty_ = true;
}

float Label::getDrawnFontSize() const {
    refresh();
    return drawnFontSize_;
}

// Needs no dirty mark: refresh compares the colour with the one in the picture. Alpha goes to the
// node's opacity, which is applied when drawing, so changing it alone needs no new picture.
void Label::setTextColor(const Color4B& color) {
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
}

// The size is a parameter so that refresh can try smaller ones while fontSize_ keeps what was
// asked for. A picture without pixels counts as failure.
bool Label::rasterize(Platform& platform, float fontSize, Image& out) const {
    TextRequest request;
    request.text = text_;
    request.fontName = font_;
    request.fontSize = fontSize;
    request.hAlign = static_cast<int>(hAlign_);
    request.vAlign = static_cast<int>(vAlign_);
    request.boxWidth = dimensions_.width;
    request.boxHeight = dimensions_.height;
    request.scale = textureScale_;
    request.color = color_;
    return platform.rasterizeText(request, out) && !out.empty();
}

void Label::refresh() const {
    // The colour is drawn into the picture, so that emoji keep theirs: a new colour is a new picture.
    if (!dirty_ && textureColor_ == color_) return;
    // Cleared before the work, so text that cannot be drawn is not tried again on every frame,
    // only after the next change.
    dirty_ = false;
    textureColor_ = color_;
    drawnFontSize_ = fontSize_;
    // The old picture is kept until the new one is drawn: one of the same size (a score that changed a
    // digit) is written into it rather than uploaded as a new texture.
    Texture2D* previous = texture_;
    texture_ = nullptr;
    // Holds a reference to `previous`, not a copy, so each return below releases the old texture
    // unless `previous` has been set to null by then.
    struct Release {
        Texture2D*& texture;
        ~Release() { if (texture) texture->release(); }
    } releasePrevious{previous};
    Platform* platform = Director::getInstance()->getPlatform();
    // The size that stands when there is no text or drawing fails; a drawn picture replaces it
    // further down.
    const_cast<Label*>(this)->contentSize_ = dimensions_;
    if (!platform || text_.empty()) return;
    const float scale = Director::getInstance()->getContentScale();
    textureScale_ = scale > 0 ? scale : 1.0f;
    Image image;
    if (!rasterize(*platform, fontSize_, image)) {
        log("TEXTURE: cannot draw the text \"%s\" in %s", text_.c_str(), font_.c_str());
        return;
    }
    // Too wide for its room: drawn again smaller. The width follows the size nearly in proportion, so a
    // try or two lands on a size that fits; sizes go in quarter units so that each try is smaller.
    for (int attempt = 0; fitWidth_ > 0 && dimensions_.width <= 0 && attempt < 6; ++attempt) {
        const float width = static_cast<float>(image.width) / textureScale_;
        if (width <= fitWidth_) break;
        // At size 40, a width of 130 in a room of 100 gives 30.77, rounded down to 30.75. The
        // second term makes each try at least a quarter unit smaller.
        const float size = std::min(std::floor(drawnFontSize_ * fitWidth_ / width * 4) / 4, drawnFontSize_ - 0.25f);
        Image smaller;
        // Giving up keeps the last picture that was drawn, even if it is still too wide.
        if (size < 1 || !rasterize(*platform, size, smaller)) break;
        image = std::move(smaller);
        drawnFontSize_ = size;
    }
    // Pixels back to design units: 200 pixels at scale 2 are 100 units.
    const_cast<Label*>(this)->contentSize_ =
        Size(static_cast<float>(image.width) / textureScale_, static_cast<float>(image.height) / textureScale_);
    // A count of 1 means this label is the only holder; writing into a shared texture would change
    // it for the others too.
    if (previous && previous->getReferenceCount() == 1 && previous->replacePixels(image)) {
        texture_ = previous;
        // Ownership has moved back to texture_, so the guard must find nothing to release.
        previous = nullptr;
        return;
    }
    texture_ = Texture2D::createWithImage(image, "label");
    // This reference is given up by the destructor or by a later refresh.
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
    // The shadow goes into the list first so that the text lies over it. It uses the same texture,
    // and its alpha multiplies the label's opacity: 51 at opacity 0.5 gives 0.1.
    if (shadow_) {
        const Rect shadowRect(shadowOffset_.x, shadowOffset_.y, s.width, s.height);
        addQuad(list, nodeToWorld, shadowRect, texture_->getId(), 0, 0, 1, 1,
                Color3B(shadowColor_.r, shadowColor_.g, shadowColor_.b),
                opacity * static_cast<float>(shadowColor_.a) / 255.0f);
    }
    // White, because the text colour is already in the picture.
    addQuad(list, nodeToWorld, Rect(0, 0, s.width, s.height), texture_->getId(), 0, 0, 1, 1, Color3B::WHITE, opacity);
}

}  // namespace sprig
