#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace sprig {

// A picture: an atlas frame by name, or a whole image file. Its anchor is its centre.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(std::string_view frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& imageFile);
    virtual bool initWithSpriteFrameName(std::string_view frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Changing the frame keeps the position and anchor; the content size follows the new frame.
    // An unknown name leaves the sprite as it was and logs the name.
    void setSpriteFrame(std::string_view frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;
    std::string describeContent() const override;

public:
    Sprite();

protected:

private:
    SpriteFrame* frame_ = nullptr;  // retained
};

}  // namespace sprig
