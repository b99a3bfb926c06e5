#pragma once
// Shared set-up for tests that drive real engine code on the null platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/null/NullPlatform.h"

namespace sprig {
class Scene;
}

namespace bop42test {

// The process-wide null platform every test binary runs on (640 × 960 frame, design 640 wide).
sprig::NullPlatform& platform();
void installTestPlatform();

// Captures the debug log while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// Resets the director, caches and audio record between tests, and steps frames.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `frames` fixed steps of 1/60 s.
    void step(int frames = 1);
    void runScene(sprig::Scene* scene);
};

}  // namespace bop42test
