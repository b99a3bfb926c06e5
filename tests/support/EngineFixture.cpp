/*
 * Drives the engine's shared director on one null platform for the tests. SetUp installs the
 * platform first, then resets the director and the platform's own settings; a test can then run a
 * scene and step its frames by hand. LogCapture works apart from this, through the global log
 * sink.
 */
#include "support/EngineFixture.h"

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace bop42test {

sprig::NullPlatform& platform() {
    static sprig::NullPlatform p(640, 960);
    return p;
}

void installTestPlatform() {
    sprig::Director* d = sprig::Director::getInstance();
    d->setPlatform(&platform());
    if (!d->getOpenGLView()) d->setOpenGLView(sprig::View::create("tests"));
    d->getOpenGLView()->setDesignResolutionSize(640, 960, sprig::ResolutionPolicy::FIXED_WIDTH);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to reset it before lines_ goes.
    sprig::setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { sprig::resetLogSink(); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    // A line counts once, however often it holds the fragment.
    for (const auto& l : lines_) if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void EngineTest::SetUp() {
    installTestPlatform();
    sprig::Director::getInstance()->reset();
    platform().recordingAudio().clear();
    platform().setAssetArrival(-1);
    platform().setMotionSensor(true);
}

void EngineTest::TearDown() {
    sprig::Director::getInstance()->reset();
    // Comes after the reset, so objects the reset leaves in the pool go too.
    sprig::AutoreleasePool::current().clear();
}

void EngineTest::step(int frames) {
    for (int i = 0; i < frames; ++i) sprig::Director::getInstance()->stepFrame(false);
}

void EngineTest::runScene(sprig::Scene* scene) {
    sprig::Director::getInstance()->runWithScene(scene);
}

}  // namespace bop42test
