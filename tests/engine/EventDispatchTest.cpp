/*
 * Sends input through the director and checks which touch and key listeners hear it, in what
 * order, and when they stop hearing it. The touch listeners write their names into two shared
 * lists, one for began calls and one for ended calls, so a test taps and compares the lists with
 * the expected order. Listeners hang on scene nodes, so the stacking and removal of nodes decide
 * the outcome. The scene must be running before the input is sent.
 */
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

class EventDispatchTest : public bop42test::EngineTest {
protected:
    // The name is kept as a bare pointer inside the callbacks, so it has to outlive the listener;
    // string literals do. The claim value becomes the answer of the began callback.
    EventListenerTouchOneByOne* listen(Node* node, const char* name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            order.push_back(name);
            return claim;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { ended.push_back(name); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void tap(float x, float y) {
        InputEvent e;
        e.type = InputType::TouchDown;
        e.x = x;
        e.y = y;
        Director::getInstance()->handleInput(e);
        // The same event is reused, so the release lands exactly where the press did.
        e.type = InputType::TouchUp;
        Director::getInstance()->handleInput(e);
    }
    std::vector<std::string> order, ended;
};

TEST_F(EventDispatchTest, TopMostNodeIsAskedFirstAndSwallowingHidesTheTouch) {
    Scene* scene = Scene::create();
    Layer* bottom = Layer::create();
    Layer* middle = Layer::create();
    Layer* top = Layer::create();
    scene->addChild(bottom, 0);
    scene->addChild(top, 3);
    scene->addChild(middle, 1);
    // Children were added in the order 0, 3, 1 and listeners register from the bottom up. Neither
    // order matches the expected one, so a pass has to come from the z-order.
    listen(bottom, "bottom", true, false);
    listen(middle, "middle", true, false);
    listen(top, "top", true, false);
    runScene(scene);
    tap(10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "middle", "bottom"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"top", "middle", "bottom"}));

    // The lists grow from tap to tap, so the first tap's names must go before the second is
    // judged.
    order.clear();
    ended.clear();
    Layer* blocker = Layer::create();
    // Depth 2 falls between middle (1) and top (3). Top is asked first and swallows nothing, then
    // blocker claims and swallows, so middle and bottom hear neither the press nor the release.
    scene->addChild(blocker, 2);
    listen(blocker, "blocker", true, true);
    tap(10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "blocker"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"top", "blocker"}));
}

TEST_F(EventDispatchTest, UnclaimedTouchesGetNoEndAndSwallowNothing) {
    Scene* scene = Scene::create();
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    scene->addChild(a, 0);
    scene->addChild(b, 1);
    listen(a, "a", true, false);
    // The swallow flag is set but the touch is not claimed, so a must still be asked after b.
    listen(b, "b", false, true);
    runScene(scene);
    tap(1, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatchTest, ListenersLeaveWithTheirNode) {
    Scene* scene = Scene::create();
    Layer* a = Layer::create();
    scene->addChild(a);
    listen(a, "a", true, false);
    runScene(scene);
    a->removeFromParent();
    tap(1, 1);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

TEST_F(EventDispatchTest, BackKeyIsCodeSixAndReachesKeyboardListeners) {
    Scene* scene = Scene::create();
    Layer* a = Layer::create();
    scene->addChild(a);
    std::vector<int> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    runScene(scene);
    InputEvent e;
    e.type = InputType::KeyUp;
    e.key = KeyCode::Back;
    Director::getInstance()->handleInput(e);
    // The listener sets just the release callback and one release is sent, hence a single entry.
    EXPECT_EQ(keys, std::vector<int>{6});
}

}  // namespace
