#pragma once
// A frame cut into a 3 × 3 grid: the corners keep their size, the edges stretch along one axis and the
// middle stretches both ways, so one small picture makes a panel or a text field of any size.
#include <string>
#include <string_view>

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace sprig {

class NineSliceSprite : public Node {
public:
    // `capInsets` is the middle cell in frame pixels, measured from the frame's top-left corner.
    // Zero insets cut the frame into thirds. Null (and a log line) when the frame is not loaded.
    static NineSliceSprite* createWithSpriteFrameName(std::string_view frameName, const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    ~NineSliceSprite() override;

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setCapInsets(const Rect& capInsets);
    // The middle cell actually used (thirds when zero insets were given).
    const Rect& getCapInsets() const { return insets_; }
    // The size drawn; the middle and the edges stretch to fill it. Same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The frame's own size.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return frame_; }

    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;
    std::string describeContent() const override;

public:
    NineSliceSprite();

private:
    SpriteFrame* frame_ = nullptr;  // retained
    Rect insets_;
};

}  // namespace sprig
