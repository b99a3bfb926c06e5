#include "World/ClimbCapture.h"

#include "engine/app/Director.h"

ClimbCapture::ClimbCapture() { install(); }

ClimbCapture::~ClimbCapture() { sprig::Director::getInstance()->setInputGate(nullptr); }

void ClimbCapture::install() {
    sprig::Director* director = sprig::Director::getInstance();
    director->setInputGate([this, director](const sprig::InputEvent& event) {
        recorder_.observe(director->getTotalFrames(), event);
        return true;
    });
}

void ClimbCapture::climbBegins() { recorder_.begin(sprig::Director::getInstance()->getTotalFrames()); }

std::string ClimbCapture::climbEnded(const std::string& header) {
    if (!recorder_.recording()) return {};
    return recorder_.finish(header);
}
