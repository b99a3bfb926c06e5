/*
 * Menus are put on a running scene and driven with simulated touches, to check which callbacks
 * fire, which image shows, where aligned items land and whether a touch gets past the menu to what
 * lies below. Setup registers the frames and runs an empty scene, so most tests only add a menu
 * and tap around its origin at (320, 480). Item callbacks push their sender into one list, whose
 * size and contents tell what was activated. Touches that reach a layer under the menu are counted
 * separately, which shows whether the menu kept a touch or let it go.
 */
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "tests/engine/UiTestSupport.h"

using namespace sprig;
using bop42test::ui::tap;
using bop42test::ui::touchDown;
using bop42test::ui::touchMove;
using bop42test::ui::touchUp;

namespace {

class MenuTest : public bop42test::EngineTest {
protected:
    // The frames are registered here because sprites look them up by name when a test creates
    // them.
    void SetUp() override {
        EngineTest::SetUp();
        bop42test::ui::addFrame("button.png", 100, 40);
        bop42test::ui::addFrame("pressed.png", 100, 40);
        scene = Scene::create();
        runScene(scene);
    }

    // A button whose every activation is recorded with its sender.
    MenuItemSprite* button(const char* frame = "button.png") {
        // One sprite serves as both the normal and the pressed image, so a press can't be seen on
        // these buttons. Tests that look at the images build their own item.
        Sprite* image = Sprite::createWithSpriteFrameName(frame);
        return MenuItemSprite::create(image, image, [this](Ref* sender) { senders.push_back(sender); });
    }

    // A layer that claims every touch that reaches it (without swallowing), counting them.
    Layer* countingLayer(int& began) {
        // The listener holds the counter by reference, so the caller's int must outlive the
        // touches sent to the layer. Its priority comes from the scene graph: a layer added to the
        // scene before a menu lies under it and counts only what the menu lets through.
        Layer* layer = Layer::create();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&began](Touch*, Event*) {
            ++began;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        return layer;
    }

    // A plain pointer to the scene set running in SetUp; the fixture takes no reference of its
    // own.
    Scene* scene = nullptr;
    // One entry per activation, in order. The pointers are only compared with items and never
    // followed, so an entry may outlast its item.
    std::vector<Ref*> senders;
};

// The item is 100 × 40 and centred on (320, 480), so it covers x from 270 to 370 and y from 460 to
// 500. The first tap, at x = 380, misses; the second, at (369, 461), is one unit inside the right
// and bottom edges.
TEST_F(MenuTest, SitsAtTheCentreAndATapOnAnItemCallsItsCallbackWithTheItem) {
    MenuItemSprite* item = button();
    Menu* menu = Menu::create({item});
    scene->addChild(menu);
    EXPECT_EQ(menu->getPosition(), Vec2(320, 480));
    EXPECT_EQ(item->getContentSize(), Size(100, 40));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));

    tap(320 + 60, 480);  // just right of the item (it is 100 wide, centred on the menu)
    EXPECT_TRUE(senders.empty());
    tap(320 + 49, 480 - 19);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], item);
}

// The finger goes down on the item, slides 220 units up, far beyond its half height of 20, and
// lifts there. Leaving the item already restores the normal image, and the release must then
// activate nothing.
TEST_F(MenuTest, TheSelectedImageShowsOnlyWhilePressed) {
    Sprite* normal = Sprite::createWithSpriteFrameName("button.png");
    Sprite* pressed = Sprite::createWithSpriteFrameName("pressed.png");
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [this](Ref* s) { senders.push_back(s); });
    scene->addChild(Menu::create({item}));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    touchDown(320, 480);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    touchMove(320, 700);  // slid off: back to normal
    EXPECT_TRUE(normal->isVisible());
    touchUp(320, 700);
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

// With two sprites, a press hides one and shows the other. When both are the same sprite, hiding
// the normal image would also hide the pressed one, so it must stay visible throughout, and it
// must not be added as a child twice.
TEST_F(MenuTest, OneSpriteAsBothImagesIsAddedOnceAndStaysVisible) {
    Sprite* image = Sprite::createWithSpriteFrameName("button.png");
    MenuItemSprite* item = MenuItemSprite::create(image, image, [this](Ref* s) { senders.push_back(s); });
    ASSERT_NE(item, nullptr);
    scene->addChild(Menu::create({item}));
    EXPECT_EQ(item->getChildrenCount(), 1u);
    touchDown(320, 480);
    EXPECT_TRUE(image->isVisible());
    touchUp(320, 480);
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(senders.size(), 1u);
}

// Two widths of 100 and a gap of 20 make a row of 220, from -110 to 110, which gives the centres
// -60 and 60. The selection follows the finger, and the item under it at release is activated, not
// the one where the touch began.
TEST_F(MenuTest, ReleasingOnAnotherItemActivatesThatOne) {
    MenuItemSprite* left = button();
    MenuItemSprite* right = button();
    Menu* menu = Menu::create({left, right});
    menu->alignItemsHorizontallyWithPadding(20);  // centres at -60 and +60
    scene->addChild(menu);
    touchDown(320 - 60, 480);
    touchMove(320 + 60, 480);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    touchUp(320 + 60, 480);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], right);
}

// Three states are tried in turn: a hidden ancestor, a disabled menu and a disabled item. Each
// time the callback stays silent and the layer below counts one more touch, so the menu must not
// claim a touch it won't act on.
TEST_F(MenuTest, AHiddenOrDisabledMenuDoesNotReactAndLetsTheTouchThrough) {
    int below = 0;
    scene->addChild(countingLayer(below));
    Layer* dialog = Layer::create();
    scene->addChild(dialog);
    Menu* menu = Menu::create({button()});
    dialog->addChild(menu);

    dialog->setVisible(false);  // the menu itself is still visible
    tap(320, 480);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(below, 1);

    dialog->setVisible(true);
    menu->setEnabled(false);
    tap(320, 480);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(below, 2);

    menu->setEnabled(true);
    // Children come back as plain nodes; the cast holds because the menu's one child is the item
    // from button().
    static_cast<MenuItem*>(menu->getChildren()[0])->setEnabled(false);
    tap(320, 480);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(below, 3);
}

TEST_F(MenuTest, AMenuSwallowsTheTapsOnItsItemsOnly) {
    int below = 0;
    scene->addChild(countingLayer(below));
    scene->addChild(Menu::create({button()}));
    tap(320, 480);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(below, 0);
    // Far outside the item, so the menu leaves this touch to the layer below.
    tap(100, 100);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(below, 1);
}

// The menu is never aligned, so both items cover the same area, and the one added last wins.
TEST_F(MenuTest, TheTopMostOfOverlappingItemsIsHit) {
    MenuItemSprite* under = button();
    MenuItemSprite* over = button();
    Menu* menu = Menu::create({under, over});  // both at the menu's origin
    scene->addChild(menu);
    tap(320, 480);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], over);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    Sprite* image = Sprite::createWithSpriteFrameName("button.png");
    // The menu is created empty because the callback needs a pointer to it before the item exists.
    // Both captures are by reference, so the item must not fire after this test's locals are gone.
    Menu* menu = Menu::create();
    MenuItemSprite* item = MenuItemSprite::create(image, image, [&](Ref* s) {
        senders.push_back(s);
        // The scene lets go of the menu while the menu's own touch is still being handled, so the
        // menu and its item must survive until that call has returned.
        menu->removeFromParent();
    });
    menu->addChild(item);
    scene->addChild(menu);
    tap(320, 480);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    step(2);
    // The second tap, after two more frames, lands where the button was and must find nothing
    // listening.
    tap(320, 480);
    EXPECT_EQ(senders.size(), 1u);
}

struct AlignCase {
    bool horizontal;
    float padding;
    std::vector<Size> sizes;
    // Its length also sets how many buttons the test adds, taken from the frames a, b, c in that
    // order.
    std::vector<float> centres;  // x for a row, y for a column
};

// Traced for the row: it starts at -170, so the first centre is -170 + 50 = -120; the second item
// starts at -20 and has its centre at 10; the third starts at 90 and has its centre at 130. The
// column runs downwards from 78, so the first item is the topmost: 78 - 20 = 58. The menu needs no
// scene for this.
TEST_F(MenuTest, AlignmentCentresTheItemsWithTheGivenGaps) {
    bop42test::ui::addFrame("a.png", 100, 40);
    bop42test::ui::addFrame("b.png", 60, 30);
    bop42test::ui::addFrame("c.png", 80, 50);
    const std::vector<AlignCase> cases = {
        // widths 100, 60, 80 and two gaps of 50: the row is 340 wide, from -170 to 170
        {true, 50, {}, {-120, 10, 130}},
        // heights 40, 30, 50 and two gaps of 18: the column is 156 high, from 78 down to -78
        {false, 18, {}, {58, 5, -53}},
        // a single item sits at the origin
        {true, 94, {}, {0}},
    };
    const char* frames[] = {"a.png", "b.png", "c.png"};
    for (const AlignCase& c : cases) {
        Menu* menu = Menu::create();
        for (std::size_t i = 0; i < c.centres.size(); ++i) menu->addChild(button(frames[i]));
        if (c.horizontal) menu->alignItemsHorizontallyWithPadding(c.padding);
        else menu->alignItemsVerticallyWithPadding(c.padding);
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            const Vec2 p = menu->getChildren()[i]->getPosition();
            EXPECT_FLOAT_EQ(c.horizontal ? p.x : p.y, c.centres[i]) << (c.horizontal ? "row" : "column") << " item " << i;
            // Alignment moves items along one axis only; the other coordinate stays at the menu's
            // origin.
            EXPECT_FLOAT_EQ(c.horizontal ? p.y : p.x, 0);
        }
    }
}

}  // namespace
