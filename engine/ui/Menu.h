#pragma once
// A layer of buttons. It sits at the centre of the visible area unless moved; its items are placed
// relative to its origin. A touch that starts on an enabled item belongs to the menu (nothing below
// sees it); lifting the finger on that item, or on another one it slid to, activates it.
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace sprig {

class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // Lines the items up in a row centred on x = 0, `padding` apart, in the menu's child order.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Lines the items up from top to bottom, centred on y = 0, `padding` apart.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    static constexpr float DEFAULT_PADDING = 5.0f;

public:
    Menu() = default;

private:
    // The enabled, visible item under the touch, the top-most first; null if none.
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownAndRunning() const;
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr;  // a child while tracking
};

}  // namespace sprig
