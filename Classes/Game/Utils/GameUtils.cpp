/*
 * Answers layout questions from the director's visible size, read anew on each call, so the
 * results follow a change of design resolution. Frame animations work the other way: they are
 * built on first request and then served by key from the engine's cache. Random floats draw on the
 * C library's shared lrand48() sequence.
 */
#include "Game/Utils/GameUtils.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QoCCUtility/QoCCUtility.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"

float GameUtils::getVisibleWidth() { return sprig::Director::getInstance()->getVisibleSize().width; }

float GameUtils::getVisibleHeight() { return sprig::Director::getInstance()->getVisibleSize().height; }

sprig::Vec2 GameUtils::pointOffsetCenter(float dx, float dy) {
    return sprig::Vec2(getVisibleWidth() / 2 + dx, getVisibleHeight() / 2 + dy);
}

float GameUtils::getSpriteYScaleRate(sprig::Node* sprite) {
    const float height = sprite->getContentSize().height;
    // A node without height gets 1, which avoids a division by zero. On a 960-high view a 640-high
    // picture gives 1.5, while a 1200-high one would give 0.8 and is held at 1.
    if (height <= 0) return 1.0f;
    const float rate = getVisibleHeight() / height;
    return rate > 1.0f ? rate : 1.0f;
}

float GameUtils::getRandomNumBetweenTwoNum(float a, float b) {
    // n is at most 2^31 - 1, so before the cast to float the result can equal a but not b; a = 2,
    // b = 6 and n = 2^30 give 4.
    const long n = lrand48();
    return static_cast<float>(a + (static_cast<double>(b) - a) * static_cast<double>(n) / 2147483648.0);
}

sprig::Animation* GameUtils::getAnimationByKeyAndFrameName(const std::string& key, const std::string& format,
                                                           const int& count, float delay) {
    sprig::AnimationCache& cache = sprig::AnimationCache::getInstance();
    // On a hit, format, count and delay are not looked at, so one key must always stand for the
    // same frames and timing.
    if (sprig::Animation* cached = cache.getAnimation(key)) return cached;

    std::vector<sprig::SpriteFrame*> frames;
    frames.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    char name[50];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, format.c_str(), i);
        sprig::SpriteFrame* frame = sprig::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        SPRIG_ASSERT(frame != nullptr, "frame is null!");
        // An animation is never built with a hole in it.
        if (frame == nullptr) return nullptr;
        frames.push_back(frame);
    }
    sprig::Animation* animation = sprig::Animation::createWithSpriteFrames(frames, delay, 1);
    cache.addAnimation(animation, key);
    return cache.getAnimation(key);
}

bool GameUtils::isIPad() {
    if (qo::QoCCUtility::getCurrentTargetPlatform() != sprig::TargetPlatform::OS_IPAD) return false;
    return getVisibleHeight() == 854 || getVisibleWidth() == 854;
}
