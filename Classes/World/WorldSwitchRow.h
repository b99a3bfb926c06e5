#pragma once
// The settings screen's switch for sending climbs to the world board, with its caption; saved at once
// like the music and effect switches.
#include "engine/scene/Node.h"

namespace sprig {
class Label;
}
class SwitchWidget;

class WorldSwitchRow : public sprig::Node {
public:
    static constexpr int kTag = 2101;

    static WorldSwitchRow* create();
    // The caption again, in the current language.
    void refreshCaption();
    sprig::Label* getCaption() const { return caption_; }
    SwitchWidget* getSwitch() const { return switch_; }

private:
    bool build();
    void toggled();

    sprig::Label* caption_ = nullptr;
    SwitchWidget* switch_ = nullptr;
};
