/*
 * Turns touches into button presses and lines buttons up in rows or columns. A touch that begins
 * on an enabled item sets tracking_; select() then moves the pressed look from item to item as the
 * finger slides, and lifting it activates the item underneath. selectedItem_ is a plain pointer to
 * a child, so the methods that remove children or leave the scene clear it together with
 * tracking_.
 */
#include "engine/ui/Menu.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

namespace sprig {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    // Names Layer::init() explicitly, because Menu::init() calls this method and would recurse.
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // With a visible area of 480 by 320 at origin (0, 0) the menu sits at (240, 160), so an item
    // at (0, 0) appears in the middle.
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty()) return;
    // Starting at minus one padding cancels the extra one the loop adds. Widths 40 and 60 with
    // padding 5 give 105, so x starts at -52.5 and the positions are -32.5 and 22.5. These are
    // centres, which fits the middle anchor of a MenuItem.
    float width = -padding;
    for (const Node* child : children) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    if (children.empty()) return;
    float height = -padding;
    for (const Node* child : children) height += child->getContentSize().height * child->getScaleY() + padding;
    // Starts at the top and works down, as y grows upwards: heights 20 and 30 with padding 5 total
    // 55, giving positions 17.5 and -12.5.
    float y = height / 2;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgets the item before it may be destroyed. With tracking_ off, the rest of the current
    // touch is ignored.
    if (child && child == selectedItem_) {
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;
    tracking_ = false;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onEnter() {
    Layer::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Menu::onExit() {
    // The item may come back with the menu later, so its pressed look is undone here.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    tracking_ = false;
    Layer::onExit();
}

bool Menu::isShownAndRunning() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible() || !n->isRunning()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2 p = convertTouchToNodeSpace(touch);
    const std::vector<Node*>& children = getChildren();
    // Goes from the last child to the first, so of two overlapping items the later one wins. The
    // point is in the menu's own space, the same as rect().
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Sliding about within one item changes nothing, so selected() is not called again for each
    // move.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While one finger is being tracked a second one is refused, so it cannot steal the selection.
    if (tracking_ || !enabled_ || !isShownAndRunning()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // Looks once more at where the finger was lifted; off every item this selects null and nothing
    // is activated.
    select(itemForTouch(touch));
    if (!selectedItem_) return;
    // The item's callback may take the menu out of the scene and drop the last reference to it.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item(selectedItem_);
    selectedItem_->unselected();
    // Cleared before the callback runs, so an onExit() or removeChild() it causes finds no
    // selection left to undo.
    selectedItem_ = nullptr;
    item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    tracking_ = false;
    // Restores the normal look without activating anything.
    select(nullptr);
}

}  // namespace sprig
