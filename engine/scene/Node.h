#pragma once
// The scene graph's node: a position, an anchor, a size, a transform, children ordered by local z-order
// then by insertion, a tag, actions and scheduled callbacks. Every visible thing in a scene is a node.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace sprig {

class Action;
class Node;
struct RenderList;
struct Touch;

using SEL_SCHEDULE = void (Node::*)(float);

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy ---------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;  // in drawing order
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setParent(Node* parent) { parent_ = parent; }

    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- geometry ----------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y);
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x);
    void setPositionY(float y);

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const;
    // Layers and scenes place their origin, not their anchor, at their position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise as seen on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's rectangle in its parent's coordinates.
    Rect getBoundingBox() const;

    // --- lifecycle ---------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and scheduled callbacks, and those of its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions -----------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling --------------------------------------------------------------------------------
    // The per-node update slot; called every frame once scheduleUpdate() was called.
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
    // Calls `selector` at most once per frame, when at least `interval` seconds passed since its last call.
    template <class T>
    void schedule(void (T::*selector)(float), float interval) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), interval);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<SEL_SCHEDULE>(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isSelectorScheduled(static_cast<SEL_SCHEDULE>(selector));
    }
    void scheduleSelector(SEL_SCHEDULE selector, float interval);
    void unscheduleSelector(SEL_SCHEDULE selector);
    bool isSelectorScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllCallbacks();
    // Pauses this node's actions, timers and event listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // --- drawing -----------------------------------------------------------------------------------
    void visit(RenderList& list, const AffineTransform& parentToWorld, float parentOpacity);
    // Adds this node's own picture (not its children's).
    virtual void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity);

    // --- introspection (the --dump of a run) -------------------------------------------------------
    // A short description of what the node shows: a frame name, a label's text. Empty for plain nodes.
    virtual std::string describeContent() const;
    // The node's position in the drawing order of the whole scene, refreshed when touches are dispatched.
    int getGlobalDrawOrder() const { return globalDrawOrder_; }
    int assignDrawOrder(int next);

public:
    Node();

protected:
    void sortChildrenIfNeeded() const;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool ignoreAnchorPointForPosition_ = false;

private:
    friend class Scheduler;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    unsigned int orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    bool running_ = false;
    int globalDrawOrder_ = 0;
};

}  // namespace sprig
