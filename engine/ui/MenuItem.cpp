/*
 * Holds the button side of a menu: the menu calls selected() and unselected() as a touch moves
 * over items, and activate() when it is lifted on one. MenuItemSprite adds two picture children
 * and switches their visibility on the same calls.
 */
#include "engine/ui/MenuItem.h"

namespace sprig {

// Anchored in the middle, so the positions a menu sets when aligning are item centres.
MenuItem::MenuItem() { anchorPoint_ = Vec2(0.5f, 0.5f); }

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole menu) from the scene.
    RefPtr<MenuItem> self(this);
    // Runs a copy, since the callback may call setCallback() and replace the function while it is
    // still executing.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normalImage, selectedImage, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, const Callback& callback) {
    if (!normalImage || !initWithCallback(callback)) return false;
    normal_ = normalImage;
    selectedImage_ = selectedImage ? selectedImage : normalImage;
    // The pictures fill the item from its origin.
    for (Node* image : {normal_, selectedImage_}) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
    }
    addChild(normal_);
    // A node given for both states is added once.
    if (selectedImage_ != normal_) addChild(selectedImage_);
    // The normal picture alone sets the touch area, so pressing does not change it.
    setContentSize(normal_->getContentSize());
    showPressed(false);
    return true;
}

void MenuItemSprite::showPressed(bool pressed) {
    // With one shared node the two calls below would contradict each other, and the unpressed
    // state would hide it.
    if (selectedImage_ == normal_) return;
    normal_->setVisible(!pressed);
    selectedImage_->setVisible(pressed);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showPressed(true);
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showPressed(false);
}

}  // namespace sprig
