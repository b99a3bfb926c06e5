// The recorder of the player's climbs: what a climb's text holds, relative to its first frame, and that a
// long climb's frames never grow its buffer.
#include <gtest/gtest.h>

#include <string>

#include "World/ClimbRecorder.h"

namespace {

sprig::InputEvent tilt(float ax) {
    sprig::InputEvent e;
    e.type = sprig::InputType::Tilt;
    e.ax = ax;
    return e;
}

sprig::InputEvent key(sprig::InputType type, sprig::KeyCode code) {
    sprig::InputEvent e;
    e.type = type;
    e.key = code;
    return e;
}

sprig::InputEvent touch(sprig::InputType type, float x, float y) {
    sprig::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

TEST(ClimbRecorder, AClimbStartsWithWhatIsInForceAndCountsItsOwnFrames) {
    ClimbRecorder r;
    r.observe(3, tilt(0.25f));
    r.observe(5, key(sprig::InputType::KeyDown, sprig::KeyCode::Left));
    r.observe(6, touch(sprig::InputType::TouchDown, 10, 20));  // before the climb: the title's
    r.begin(10);
    r.observe(10, tilt(0.5f));                                       // delivered before frame 0 stepped
    r.observe(11, tilt(0.25f));                                      // reads as frame 0 did: not kept
    r.observe(12, tilt(-0.5f));
    r.observe(13, key(sprig::InputType::KeyDown, sprig::KeyCode::Back));  // kept at its release only
    r.observe(14, key(sprig::InputType::KeyUp, sprig::KeyCode::Back));
    r.observe(15, key(sprig::InputType::KeyUp, sprig::KeyCode::Left));
    sprig::InputEvent typed;
    typed.type = sprig::InputType::Text;
    typed.text = "abc";
    r.observe(16, typed);
    r.observe(20, touch(sprig::InputType::TouchDown, 320, 480));
    r.observe(21, touch(sprig::InputType::TouchUp, 320, 480));
    EXPECT_EQ(r.finish("# seed 1\n"),
              "# seed 1\n"
              "0 tilt 0.25\n"
              "0 keydown left\n"
              "2 tilt -0.5\n"
              "4 key back\n"
              "5 keyup left\n"
              "10 down 320 480\n"
              "11 up 320 480\n");
    EXPECT_FALSE(r.recording());
    EXPECT_EQ(r.finish("# seed 1\n"), "# seed 1\n0 tilt 0.25\n0 keydown left\n2 tilt -0.5\n4 key back\n5 keyup left\n"
                                      "10 down 320 480\n11 up 320 480\n")
        << "finishing again writes the same climb";
}

TEST(ClimbRecorder, AThreeMinuteClimbStaysInsideTheReserve) {
    ClimbRecorder r;
    r.begin(0);
    const std::size_t reserved = r.capacity();
    ASSERT_GE(reserved, ClimbRecorder::kReservedEvents);
    // A tilt reading every 0.1 s that always changes, and a tap every second, for three minutes.
    for (std::uint64_t frame = 1; frame <= 3 * 60 * 60; ++frame) {
        if (frame % 6 == 0) r.observe(frame, tilt(static_cast<float>(frame % 100) / 100.0f - 0.5f));
        if (frame % 60 == 0) r.observe(frame, touch(sprig::InputType::TouchDown, 100, 100));
        if (frame % 60 == 1) r.observe(frame, touch(sprig::InputType::TouchUp, 100, 100));
    }
    EXPECT_EQ(r.capacity(), reserved);
    EXPECT_GT(r.eventCount(), 2000u);
}

}  // namespace
