/*
 * Keeps a tree of retained children and walks it to start and stop nodes, to draw them and to
 * number them in drawing order. Adding a child to a running node takes it through its enter steps
 * at once, and removing it runs the exit steps before the parent lets go. Child order is repaired
 * lazily: changes set a dirty flag, and the next walk that depends on order sorts first. Actions
 * and timers live in the Director's managers, keyed by node, and are paused and resumed as the
 * node leaves and enters.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/RenderList.h"

namespace sprig {
namespace {
// Shared by all parents and raised on each addChild, so among siblings of equal z the one added
// later draws on top.
unsigned int nextOrderOfArrival = 1;
}

Node::Node() = default;

Node* Node::create() { return createWithInit<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    for (Node* child : children_) {
        // A child may outlive this node through another reference, so its parent pointer must not
        // be left dangling.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director* director = Director::getInstance();
    // These managers know the node by its address, so its entries have to go before the memory
    // does.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- hierarchy -------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        SPRIG_ASSERT(false, "addChild: child is null");
        return;
    }
    // A node has one parent at a time; to move it, remove it from the old one first.
    if (child->parent_) {
        SPRIG_ASSERT(false, "addChild: child already has a parent");
        return;
    }
    child->retain();
    children_.push_back(child);
    childrenDirty_ = true;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->tag_ = tag;
    child->parent_ = this;
    // Comes last, so that the child's enter steps already see their parent, z-order and tag.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children and not deeper. With duplicate tags the first in the current list
    // wins, and the list may not be sorted yet.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Insertion sort: the list is nearly sorted (a few children added or moved since the last sort),
    // it is stable by construction, and unlike std::stable_sort it never allocates.
    auto before = [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    // Each child moves left past those that should draw after it. For z-orders 0, 0, -1 the last
    // child shifts both others right and lands in front, while the two zeros keep their order of
    // arrival.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        Node* child = children_[i];
        std::size_t j = i;
        while (j > 0 && before(child, children_[j - 1])) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = child;
    }
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanupChild) {
    // The parent may hold the last reference, in which case this node is destroyed before the call
    // returns; don't touch its members afterwards.
    if (parent_) parent_->removeChild(this, cleanupChild);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keep the child alive through its exit steps even if this was its last reference.
    RefPtr<Node> keep(child);
    // The exit steps run while parent_ is still set, so overrides can still reach the parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and timers stay registered but paused, and go on when the node is
    // added to a running parent again. Event listeners don't survive, as onExit removes them
    // either way.
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    // The exit steps may have changed children_, which makes the earlier iterator invalid. If they
    // already removed this child, it is not found and not released a second time.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    std::vector<Node*> old;
    // The list is emptied first, so exit steps that add or remove children here can't disturb the
    // loop. A child added meanwhile goes into the new list and stays.
    old.swap(children_);
    for (Node* child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    // The order of arrival is kept: a node moved to a z-order that others share takes its place
    // among them by when it was added, not at the end.
    if (parent_) parent_->childrenDirty_ = true;
}

// --- geometry --------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
void Node::setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    // Goes through the virtual getter, so a subclass that works out its size on demand, as Label
    // does, gives the right anchor.
    const Size& size = getContentSize();
    return {anchorPoint_.x * size.width, anchorPoint_.y * size.height};
}

void Node::setContentSize(const Size& size) { contentSize_ = size; }
const Size& Node::getContentSize() const { return contentSize_; }

void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScale(float scaleX, float scaleY) { scaleX_ = scaleX; scaleY_ = scaleY; }
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    // parent point = translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
    Vec2 anchor = ignoreAnchorPointForPosition_ ? Vec2() : getAnchorPointInPoints();
    // Negated because positive degrees turn clockwise while y points up: at 90 degrees the point
    // (1, 0) goes to (0, -1).
    double radians = -static_cast<double>(rotation_) * M_PI / 180.0;
    float c = static_cast<float>(std::cos(radians));
    float s = static_cast<float>(std::sin(radians));
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Chosen so that the anchor lands exactly on the position. For a 100 × 50 node with a centre
    // anchor, scale 2 and position (200, 100), tx is 200 - 2 * 50 = 100 and ty is 100 - 2 * 25 =
    // 50.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is applied after what lies below it, so its transform goes on the left.
    // Nothing is cached: the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor point, even for nodes that ignore it for their position.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

// --- lifecycle -------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so an action or timer that their steps start on this node
    // counts as started on a running node. An override of onEnter that leaves out the base call
    // keeps the node stopped.
    running_ = true;
    // Walk by index: a child's own step may add or remove children (no allocation on the way).
    sortChildrenIfNeeded();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Holds the child in case its own step removes it from the tree.
        RefPtr<Node> child(children_[i]);
        child->onEnter();
    }
    resume();
}

void Node::onEnterTransitionDidFinish() {
    sortChildrenIfNeeded();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child(children_[i]);
        child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    sortChildrenIfNeeded();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child(children_[i]);
        child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    running_ = false;
    // Happens on every exit, with or without cleanup, so listeners bound to the node must be added
    // again each time it enters.
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    sortChildrenIfNeeded();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child(children_[i]);
        child->onExit();
    }
}

void Node::cleanup() {
    // Doesn't depend on running_, so it also clears work queued on a node that never entered.
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- actions ---------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The flag is true while the node isn't running: an action started before the node enters
    // waits for the resume() in onEnter. The scheduling calls below follow the same rule.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ------------------------------------------------------------------------------------

void Node::update(float) {}

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::scheduleSelector(SEL_SCHEDULE selector, float interval) {
    Director::getInstance()->getScheduler()->schedule(this, selector, interval, !running_);
}
void Node::unscheduleSelector(SEL_SCHEDULE selector) {
    Director::getInstance()->getScheduler()->unschedule(this, selector);
}
bool Node::isSelectorScheduled(SEL_SCHEDULE selector) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, selector);
}
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    Director* d = Director::getInstance();
    // Affects this node alone; a whole subtree stops because onExit reaches each child, which then
    // pauses itself.
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

// --- drawing ---------------------------------------------------------------------------------------

void Node::visit(RenderList& list, const AffineTransform& parentToWorld, float parentOpacity) {
    // Hides the whole subtree, since the children are reached from here.
    if (!visible_) return;
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Opacity multiplies down the tree: a node at 128 under a parent at 128 is drawn at about
    // 0.25.
    float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Relies on the sort above. Children with z-orders -1, 0 and 2 give the order -1, this node,
    // 0, 2, so a negative z puts a child behind its parent's picture.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(list, world, opacity);
    draw(list, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(list, world, opacity);
}

void Node::draw(RenderList&, const AffineTransform&, float) {}

std::string Node::describeContent() const { return {}; }

int Node::assignDrawOrder(int next) {
    // Must follow the same order as visit() for the numbers to match what is seen on top. Hidden
    // nodes get a number too. Starting at 5 with one child at z -1 and one at z 0, the first gets
    // 5, this node 6 and the second 7, and 8 is returned for the next node.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) next = children_[i]->assignDrawOrder(next);
    globalDrawOrder_ = next++;
    for (; i < children_.size(); ++i) next = children_[i]->assignDrawOrder(next);
    return next;
}

}  // namespace sprig
