#pragma once
// The world board screen: the best ten climbs of the score server and the neighbourhood of the player's
// best climb, on hanging plates like the settlement board, or one clear line when the board cannot be
// reached. The back arrow and the back key return to the title; a tap on a row (or Up/Down and Enter)
// watches that climb.
#include <memory>
#include <string>
#include <vector>

#include "World/WorldClimb.h"
#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Scene;
}  // namespace sprig

class WorldBoardLayer : public sprig::Layer {
public:
    static sprig::Scene* createScene();
    static WorldBoardLayer* create();

    bool init() override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;
    void onTouchEnded(sprig::Touch* touch, sprig::Event* event) override;
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    void backCallback();
    // Shows what the server answered (or that it could not be reached).
    void showBoard(bool reached, const WorldBoard& board);

    // The line that stands in for the rows while there are none (asking, unreachable, empty).
    sprig::Label* getStatusLine() const { return status_; }
    // The climb ids of the rows shown, top to bottom.
    const std::vector<std::string>& getRowIds() const { return rowIds_; }
    int getSelectedRow() const { return selected_; }

    WorldBoardLayer() = default;

private:
    void addRow(float y, float pitch, const WorldEntry& entry, bool own);
    float pitch() const;
    void select(int row);
    void watchRow(int row);

    sprig::Label* status_ = nullptr;
    sprig::Node* rows_ = nullptr;       // every row's plate and texts
    sprig::Node* highlight_ = nullptr;  // the keys' choice
    std::vector<std::string> rowIds_;
    std::vector<float> rowYs_;
    int selected_ = -1;
    int pressedRow_ = -1;
    bool leaving_ = false;
    std::shared_ptr<WorldBoardLayer*> alive_;
};
