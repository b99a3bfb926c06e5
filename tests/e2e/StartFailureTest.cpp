// A start stopped by a missing picture, in the real program: headless it says so on stderr only; in a
// window it asks for a message box with the same words as well. The window here is SDL's offscreen
// one with no display at all, so the box cannot come up and its failure is logged: proof that it was
// asked for, without a dialog waiting for a click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kMissing = "IMAGE: JumpGame/bg.png not found in the search paths";
const std::string kNoBox = "WINDOW: cannot show the message box (";

// Sets an environment variable (or removes it, for nullopt) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class StartFailure : public e2e::ProgramTest {
protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        if (IsSkipped()) return;
        const char* resources = std::getenv("BOP42_RESOURCES");
        ASSERT_NE(resources, nullptr);
        fs::copy(resources, path("assets"), fs::copy_options::recursive);
        fs::remove(path("assets") / "image" / "JumpGame" / "bg.png");  // the title's background
    }
    std::string args(const std::string& mode) const {
        return mode + " --assets '" + path("assets").string() + "' --data-dir data --frames 60";
    }
};

TEST_F(StartFailure, HeadlessTheMessageIsOnStderrOnly) {
    const e2e::Outcome o = run(args("--headless"));
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_EQ(o.linesStartingWith("bop42: " + kMissing).size(), 1u) << o.err;
    EXPECT_TRUE(o.linesStartingWith("WINDOW: ").empty()) << o.err;
}

TEST_F(StartFailure, InAWindowTheSameMessageIsAskedForInABox) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    // The offscreen window draws without GL; Mesa's EGL, which SDL would load and unload again, leaves
    // allocations behind that the sanitizer run would report as ours.
    ScopedEnv egl("SDL_VIDEO_EGL_DRIVER", "no-egl-here.so");
    const e2e::Outcome o = run(args(""));
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_EQ(o.linesStartingWith("bop42: " + kMissing).size(), 1u) << o.err;
    EXPECT_EQ(o.linesStartingWith(kNoBox).size(), 1u) << o.err;
}

}  // namespace
