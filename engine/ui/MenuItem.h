#pragma once
// Buttons that live in a Menu. The menu decides which item a touch is on; the item shows its pressed
// look while selected and calls its callback, with itself as sender, when activated.
#include <functional>

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace sprig {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with the item as sender; nothing happens while the item is disabled.
    virtual void activate();
    // The finger is on the item / has left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's touch area in its parent's (the menu's) coordinates.
    Rect rect() const { return getBoundingBox(); }

public:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn with a picture; the selected picture shows while the item is pressed. The same node may
// be given as both pictures: it is then shown in both states.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback = nullptr);
    bool initWithNormalSprite(Node* normalImage, Node* selectedImage, const Callback& callback);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }

    void selected() override;
    void unselected() override;

public:
    MenuItemSprite() = default;

private:
    void showPressed(bool pressed);

    Node* normal_ = nullptr;         // a child
    Node* selectedImage_ = nullptr;  // a child, or the normal image itself
};

}  // namespace sprig
