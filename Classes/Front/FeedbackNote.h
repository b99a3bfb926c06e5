#pragma once
// The note the settings screen shows when the feedback mail could not be handed to a mail program
// (none is set up): the feedback address, large enough to copy by hand, over the dimmed screen. A tap
// anywhere, or the back key, puts it away.
#include <string>

#include "engine/scene/Layer.h"

class FeedbackNote : public sprig::Layer {
public:
    static constexpr int kTag = 105;
    static constexpr int kZOrder = 250;  // over the settings, under the exit menu

    static FeedbackNote* create(const std::string& address);
    bool initWithAddress(const std::string& address);
    void onEnter() override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;

    const std::string& getAddress() const { return address_; }

    FeedbackNote() = default;

private:
    std::string address_;
};
