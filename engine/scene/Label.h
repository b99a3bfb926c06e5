#pragma once
// Text in a system font (a family name such as "Arial"), UTF-8 with "\n" line breaks, Chinese included.
// The text is rasterised by the platform only when its size or picture is needed, so a label that is
// rewritten every object pass costs nothing until it is drawn.
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace sprig {

class Platform;
struct Image;

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

class Label : public Node {
public:
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return font_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setTextColor(const Color4B& color);
    // The widest the text may be, in design units, for a label without a box width: a longer text is drawn
    // in a smaller font size, the largest that fits (0: no limit). getSystemFontSize() still gives the
    // size asked for; getDrawnFontSize() the one drawn.
    void setFitWidth(float width);
    float getFitWidth() const { return fitWidth_; }
    float getDrawnFontSize() const;
    // A copy of the text drawn first, offset and tinted `color` (the text's own colour times `color`: a dark
    // shadow stays dark under any text): keeps light text readable on a light sky.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 110), const Vec2& offset = Vec2(2, -2));
    void disableShadow() { shadow_ = false; }
    bool isShadowEnabled() const { return shadow_; }

    const Size& getContentSize() const override;
    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;
    std::string describeContent() const override { return text_; }

public:
    Label();

protected:

private:
    void refresh() const;
    bool rasterize(Platform& platform, float fontSize, Image& out) const;

    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    Size dimensions_;
    float fitWidth_ = 0;
    mutable float drawnFontSize_ = 12;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    mutable bool dirty_ = true;
    mutable Texture2D* texture_ = nullptr;  // retained
    mutable float textureScale_ = 1;
    mutable Color3B textureColor_;  // the colour the picture was drawn in
    bool shadow_ = false;
    Color4B shadowColor_;
    Vec2 shadowOffset_;
};

}  // namespace sprig
