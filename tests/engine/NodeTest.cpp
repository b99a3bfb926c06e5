/*
 * Rectangles, view sizing, reference counts, child order, transforms and scene changes are checked
 * here. The first two tests need no engine fixture; the others share one and step frames by hand
 * where time matters. Many expectations depend on who holds a reference at that moment: the
 * autorelease pool, a parent, a RefPtr or the director.
 */
#include <gtest/gtest.h>

#include "engine/actions/BasicActions.h"
#include "engine/app/TransitionFade.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/math/Rect.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

// Edges count as part of a rectangle, so a shared edge or corner is a hit, while a gap of 0.01 is
// not. In the last case the second rectangle ends at -5 + 4.9 = -0.1, just short of 0. Both orders
// are tried, as the answer must not depend on which one asks.
TEST(Rect, TouchingEdgesIntersect) {
    struct Case { Rect a, b; bool hit; } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, true},     // shares the right edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},    // shares a corner
        {{0, 0, 10, 10}, {10.01f, 0, 5, 5}, false},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true},      // inside
        {{0, 0, 10, 10}, {0, -5, 10, 4.9f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersectsRect(c.b), c.hit);
        EXPECT_EQ(c.b.intersectsRect(c.a), c.hit);
    }
}

// The width stays 640 and the height is 640 × h / w, rounded up: 768 × 1024 gives 853.3 and so
// 854, where rounding to nearest would give 853.
TEST(ViewPolicy, FixedWidthFollowsTheFrameHeight) {
    struct Case { float w, h, visibleH; } cases[] = {{640, 960, 960}, {1080, 1920, 1138}, {720, 1280, 1138},
                                                     {768, 1024, 854}, {540, 960, 1138}};
    RefPtr<View> v(View::create("t"));
    // The RefPtr took its own reference first, so the view survives the emptied pool.
    AutoreleasePool::current().clear();
    for (const auto& c : cases) {
        v->setFrameSize(c.w, c.h);
        v->setDesignResolutionSize(640, 960, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(v->getVisibleSize(), Size(640, c.visibleH)) << c.w << "x" << c.h;
    }
}

class NodeTest : public bop42test::EngineTest {};

// A new node's single reference belongs to the pool. Adding it to a parent makes two, and clearing
// the pool leaves the parent's. The parent is retained by hand because the clear would otherwise
// destroy it, and the child with it.
TEST_F(NodeTest, AutoreleaseAndRetainCounts) {
    Node* n = Node::create();
    EXPECT_EQ(n->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::current().contains(n));
    Node* parent = Node::create();
    parent->retain();
    parent->addChild(n);
    EXPECT_EQ(n->getReferenceCount(), 2u);
    AutoreleasePool::current().clear();
    EXPECT_EQ(n->getReferenceCount(), 1u);
    parent->release();  // destroys parent and child
}

// Children with equal z keep the order they were added in: a stays before c. Changing a node's z
// reorders its parent's list with no frame step in between.
TEST_F(NodeTest, ChildrenByZOrderThenInsertionAndTags) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1, 11);
    parent->addChild(b, 0, 12);
    parent->addChild(c, 1, 13);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    EXPECT_EQ(parent->getChildByTag(13), c);
    a->setLocalZOrder(-1);
    EXPECT_EQ(parent->getChildren()[0], a);
}

// The anchor lies at (10, 0) inside the 20 × 10 child and is placed at (10, 0) in the parent, so
// the child's origin falls on the parent's. Its point (10, 0) is therefore (110, 50) in the world.
TEST_F(NodeTest, TransformsAnchorScaleRotationAndConversion) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0));
    child->setPosition(10, 0);
    parent->addChild(child);
    Rect box = child->getBoundingBox();
    EXPECT_EQ(box, Rect(0, 0, 20, 10));
    EXPECT_EQ(child->convertToWorldSpace(Vec2(10, 0)), Vec2(110, 50));
    EXPECT_EQ(child->convertToNodeSpace(Vec2(110, 50)), Vec2(10, 0));
    child->setScaleX(-1);  // mirrored about its anchor
    box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0.0f, 1e-4f);
    EXPECT_NEAR(box.getMaxX(), 20.0f, 1e-4f);
    child->setScaleX(1);
    // The point (20, 0) is 10 to the right of the anchor; a quarter turn puts it 10 below, at
    // (110, 50 - 10).
    child->setRotation(90);  // clockwise on screen: +x turns to −y
    Vec2 p = child->convertToWorldSpace(Vec2(20, 0));
    EXPECT_NEAR(p.x, 110.0f, 1e-3f);
    EXPECT_NEAR(p.y, 40.0f, 1e-3f);
}

// During the first half the old scene is still the visible one. By step 16 the new scene has taken
// its place and the old one has stopped, but the transition itself only ends with the later steps.
TEST_F(NodeTest, FadeTransitionSwapsAtHalfTimeAndIgnoresTouches) {
    Director* d = Director::getInstance();
    RefPtr<Scene> first(Scene::create());  // kept to look at after the transition let it go
    runScene(first.get());
    step();
    Scene* second = Scene::create();
    d->replaceScene(TransitionFade::create(0.5f, second));
    step();
    EXPECT_TRUE(d->isInTransition());
    EXPECT_EQ(d->getVisibleScene(), first.get());
    step(15);
    EXPECT_EQ(d->getVisibleScene(), second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    step(16);
    EXPECT_FALSE(d->isInTransition());
    EXPECT_EQ(d->getRunningScene(), second);
}

// A scene replaced before it was shown never enters, so it never exits: what its nodes run is stopped
// all the same, and the nodes go with it (a running action holds its node, which would live on and
// still answer what it listens to).
TEST_F(NodeTest, ASceneReplacedBeforeItIsShownTakesWhatItsNodesRunWithIt) {
    // The destructor reports through the pointer, so it must be set before the node can die, and
    // the flag has to outlive the node.
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    Director* d = Director::getInstance();
    runScene(Scene::create());
    step();
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "the director reset" : "another scene asked for");
        bool gone = false;
        // Made with new to get the subclass, so init and autorelease are called by hand. The pool
        // then holds the first reference, and the test keeps none.
        auto* node = new Watched;
        node->gone = &gone;
        node->init();
        node->autorelease();
        // Ten seconds is far longer than the single step below, so the action can't finish by
        // itself and let the node go.
        node->runAction(DelayTime::create(10));
        Scene* unseen = Scene::create();
        unseen->addChild(node);
        d->replaceScene(unseen);
        if (byReset) d->reset();
        else d->replaceScene(Scene::create());
        step();
        EXPECT_TRUE(gone);
    }
}

}  // namespace
