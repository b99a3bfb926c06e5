// Steering keys as the accelerometer's readings see them: the step of a short press wherever it falls,
// the ramp of a held key, nothing after the release, the sensor's reading whenever no key is pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyboardTilt.h"
#include "engine/runner/InputScript.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using sprig::Director;
using sprig::InputEvent;
using sprig::InputType;
using sprig::KeyboardTilt;
using sprig::KeyCode;

constexpr float S = KeyboardTilt::kStepTilt;
constexpr float R = KeyboardTilt::kRampTilt;
constexpr float H = KeyboardTilt::kHeldTilt;

class KeyboardTiltTest : public bop42test::EngineTest {
protected:
    // A scene whose layer listens to the accelerometer (readings 0.1 s apart, from now on).
    void SetUp() override {
        EngineTest::SetUp();
        sprig::Scene* scene = sprig::Scene::create();
        sprig::Layer* layer = sprig::Layer::create();
        scene->addChild(layer);
        auto* listener = sprig::EventListenerAcceleration::create(
            [this](sprig::Acceleration* a, sprig::Event*) { readings_.push_back(static_cast<float>(a->x)); });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        sprig::Device::setAccelerometerInterval(0.1f);
        sprig::Device::setAccelerometerEnabled(true);
        runScene(scene);
    }

    // Plays `script` frame by frame for `frames` frames (the readings fall at frames 5, 11, 17, ...:
    // the events of a frame come before its reading).
    void play(const std::string& script, int frames) {
        std::vector<sprig::ScriptedEvent> events;
        std::string error;
        ASSERT_TRUE(sprig::parseInputScript(script, events, error)) << error;
        std::size_t next = 0;
        for (int f = 0; f < frames; ++f) {
            while (next < events.size() && events[next].frame == static_cast<std::uint64_t>(f)) {
                Director::getInstance()->handleInput(events[next++].event);
            }
            step(1);
        }
    }

    std::vector<float> readings_;
};

struct PressCase {
    const char* what;
    const char* script;
    std::vector<float> readings;  // the first four
};

TEST_F(KeyboardTiltTest, EachReadingGivesThePressedKeysTiltOrTheSensors) {
    const PressCase cases[] = {
        {"a press released before the reading: one step, then nothing", "1 keydown right\n3 keyup right",
         {S, 0, 0, 0}},
        {"a press that lasts over the reading: the same step", "4 keydown right\n8 keyup right", {S, 0, 0, 0}},
        {"a press as long as the gap between readings", "6 keydown left\n12 keyup left", {0, -S, 0, 0}},
        {"a key pressed and released in one frame", "2 key left", {-S, 0, 0, 0}},
        {"held: a step, the ramp, then the full tilt; nothing after the release",
         "0 keydown right\n20 keyup right", {S, R, H, 0}},
        {"released just before a reading: that reading is nothing", "0 keydown left\n11 keyup left", {-S, 0, 0, 0}},
        {"the other way while held: each key its own press", "0 keydown left\n7 keydown right\n13 keyup left",
         {-S, S - R, R, H}},
        {"both held: they cancel", "0 keydown left\n0 keydown right", {0, 0, 0, 0}},
        {"two quick presses before a reading: two steps", "0 key right\n2 key right", {2 * S, 0, 0, 0}},
        {"many quick presses: never beyond a held key", "0 key right\n1 key right\n2 key right\n3 key right",
         {H, 0, 0, 0}},
        {"a repeated press of a held key is no new press", "0 keydown right\n3 keydown right\n9 keydown right",
         {S, R, H, H}},
        {"a release without a press is nothing", "1 keyup right", {0, 0, 0, 0}},
        {"the sensor's reading stands while no key is pressed", "0 tilt 0.25\n7 key left", {0.25f, -S, 0.25f, 0.25f}},
        {"going to the background releases the keys", "0 keydown right\n8 background\n9 foreground",
         {S, 0, 0, 0}},
        {"other keys do not steer", "1 key up\n2 key back\n3 key enter", {0, 0, 0, 0}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->handleInput(InputEvent{InputType::Background});  // all keys up
        InputEvent level{InputType::Tilt};
        Director::getInstance()->handleInput(level);
        readings_.clear();
        sprig::Device::setAccelerometerEnabled(false);
        sprig::Device::setAccelerometerEnabled(true);  // the next reading is 6 frames away
        play(c.script, 24);
        ASSERT_EQ(readings_.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(readings_[i], c.readings[i]) << "reading " << i;
    }
}

TEST_F(KeyboardTiltTest, APressWhileReadingsAreOffIsOwedNothing) {
    sprig::Device::setAccelerometerEnabled(false);
    play("1 key right\n2 keydown left", 12);
    EXPECT_TRUE(readings_.empty());
    sprig::Device::setAccelerometerEnabled(true);
    play("", 12);
    // The tap is forgotten; the key still held steers, from its first reading on.
    EXPECT_EQ(readings_, (std::vector<float>{-S, -R}));
}

}  // namespace
