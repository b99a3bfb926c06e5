#pragma once
// The sky behind the world: a column of three full-width pool pictures (bg0, bg1, bg2 going up), moved
// by the game states at a tenth of the world's speed and recycled from the bottom to the top as the hero
// climbs. The final fall hangs two more pictures below the column and fades a dark veil in.
#include <deque>

#include "engine/scene/Layer.h"

namespace sprig {
class LayerColor;
class Sprite;
}  // namespace sprig

class GameBackGroundLayer : public sprig::Layer {
public:
    static GameBackGroundLayer* create();
    bool init() override;
    ~GameBackGroundLayer() override;

    // Takes three pictures from the pool and stacks them, bottom to top.
    void initAllBackGrounds();
    // Scheduled every 0.16 s: moves the bottom picture to the top once the hero has climbed far enough.
    void updateBackGround(float dt);
    // Called once when the hero's final fall begins: two pictures below the column and the veil.
    void addPictureIntoBottom();

    // The column, bottom (front) to top (back).
    const std::deque<sprig::Sprite*>& getColumn() const { return column_; }
    sprig::Sprite* getFirstBg() const { return firstBg_; }
    sprig::Sprite* getSecondBg() const { return secondBg_; }
    sprig::Sprite* getThirdBg() const { return thirdBg_; }
    sprig::LayerColor* getVeil() const { return veil_; }

    GameBackGroundLayer() = default;

private:
    // Pool pictures: retained by GameGlobal, children of this layer while it shows them.
    sprig::Sprite* firstBg_ = nullptr;   // tag 1, bg0
    sprig::Sprite* secondBg_ = nullptr;  // tag 2, bg1
    sprig::Sprite* thirdBg_ = nullptr;   // tag 3, bg2
    std::deque<sprig::Sprite*> column_;
    float recycleMargin_ = 0.0f;  // a tenth of the visible height
    float halfHeight_ = 0.0f;     // half the visible height
    sprig::LayerColor* veil_ = nullptr;  // child, from the final fall on
};
