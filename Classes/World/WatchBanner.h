#pragma once
// The strip along the bottom of a watched climb: "watching NAME" and the back arrow. A tap on it (or the
// back key) ends the watching; the climb's gate sees the taps, so the strip itself listens to nothing.
#include <string>

#include "engine/scene/Node.h"

namespace sprig {
class Label;
}

class WatchBanner : public sprig::Node {
public:
    static WatchBanner* create(const std::string& name, float height);
    sprig::Label* getCaption() const { return caption_; }

private:
    bool build(const std::string& name, float height);
    sprig::Label* caption_ = nullptr;
};
