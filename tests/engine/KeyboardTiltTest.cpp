// Steering keys as the game's readings see them: a reading every frame a key steers, from the frame
// after it goes down to the frame after it comes up; the small step of a short press; the ramp of a held
// key; the sensor's readings at their own pace whenever no key steers.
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
            [this](sprig::Acceleration* a, sprig::Event*) {
                readings_.push_back(static_cast<float>(a->x));
                tilt_ = static_cast<float>(a->x);
            });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        sprig::Device::setAccelerometerInterval(0.1f);
        sprig::Device::setAccelerometerEnabled(true);
        runScene(scene);
    }

    // Plays `script` frame by frame for `frames` frames (the sensor's readings fall at frames 5, 11, 17,
    // ...: the events of a frame come before its reading), keeping the tilt the game holds after each.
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
            held_.push_back(tilt_);
        }
    }

    // Sensor level, all keys up, readings off and on again: the next sensor reading is 6 frames away.
    void restart() {
        Director::getInstance()->handleInput(InputEvent{InputType::Background});
        Director::getInstance()->handleInput(InputEvent{InputType::Tilt});
        sprig::Device::setAccelerometerEnabled(false);
        sprig::Device::setAccelerometerEnabled(true);
        readings_.clear();
        held_.clear();
        tilt_ = 0;
    }

    std::vector<float> readings_;  // every reading the game got
    std::vector<float> held_;      // the tilt the game holds after each frame
    float tilt_ = 0;
};

// The tilt the game holds frame by frame: `n` frames of `tilt`.
struct Span {
    int frames;
    float tilt;
};
std::vector<float> spans(std::initializer_list<Span> list) {
    std::vector<float> out;
    for (const Span& s : list) out.insert(out.end(), static_cast<std::size_t>(s.frames), s.tilt);
    return out;
}

TEST_F(KeyboardTiltTest, TheKeysSteerFromTheNextFrameToTheFrameAfterTheRelease) {
    const struct {
        const char* what;
        const char* script;
        std::vector<float> held;  // the first 30 frames
    } cases[] = {
        {"held: the step, the ramp, the full tilt; stopped the frame after the release",
         "3 keydown right\n20 keyup right", spans({{3, 0}, {6, S}, {6, R}, {5, H}, {10, 0}})},
        {"a press and release in one frame: one small step", "2 key left", spans({{2, 0}, {6, -S}, {22, 0}})},
        {"a short press: the whole small step", "4 keydown right\n6 keyup right", spans({{4, 0}, {6, S}, {20, 0}})},
        {"a press as long as the step", "4 keydown right\n10 keyup right", spans({{4, 0}, {6, S}, {20, 0}})},
        {"released in the ramp: stopped at once", "0 keydown left\n8 keyup left",
         spans({{6, -S}, {2, -R}, {22, 0}})},
        {"the other way while held: each key its own press", "0 keydown left\n7 keydown right\n13 keyup left",
         spans({{6, -S}, {1, -R}, {5, S - R}, {1, S - H}, {6, R}, {11, H}})},
        {"both held: they cancel", "0 keydown left\n0 keydown right", spans({{30, 0}})},
        {"a repeated press of a held key is no new press", "0 keydown right\n3 keydown right\n9 keydown right",
         spans({{6, S}, {6, R}, {18, H}})},
        {"a release without a press is nothing", "1 keyup right", spans({{30, 0}})},
        {"after a press the sensor's reading is back at once", "0 tilt 0.25\n7 key left",
         spans({{5, 0}, {2, 0.25f}, {6, -S}, {17, 0.25f}})},
        {"going to the background releases the keys", "0 keydown right\n8 background\n9 foreground",
         spans({{6, S}, {2, R}, {22, 0}})},
        {"other keys do not steer", "1 key up\n2 key back\n3 key enter", spans({{30, 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        play(c.script, 30);
        ASSERT_EQ(held_.size(), c.held.size());
        for (std::size_t f = 0; f < held_.size(); ++f) EXPECT_FLOAT_EQ(held_[f], c.held[f]) << "frame " << f;
    }
}

TEST_F(KeyboardTiltTest, WithoutKeysTheSensorIsReadAtItsOwnPace) {
    restart();
    play("0 tilt 0.1\n9 tilt -0.2", 24);
    EXPECT_EQ(readings_, (std::vector<float>{0.1f, -0.2f, -0.2f, -0.2f}));  // frames 5, 11, 17, 23
    restart();
    // A press adds readings on the frames it steers (and the one after); the sensor's stay where they were.
    play("2 key right", 24);
    EXPECT_EQ(readings_.size(), 6u + 1u + 3u);  // frames 2-7 (5 among them), the stop at 8, then 11, 17, 23
}

TEST_F(KeyboardTiltTest, APressWhileReadingsAreOffIsOwedNothing) {
    sprig::Device::setAccelerometerEnabled(false);
    play("1 key right\n2 keydown left", 12);
    EXPECT_TRUE(readings_.empty());
    sprig::Device::setAccelerometerEnabled(true);
    readings_.clear();
    play("", 7);
    // The tap is forgotten; the key still held steers from the first frame, its press counted from there.
    EXPECT_EQ(readings_, spans({{6, -S}, {1, -R}}));
}

}  // namespace
