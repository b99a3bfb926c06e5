/*
 * Keeps sound calls, input events and text measuring in memory for runs without a screen or
 * speaker. RecordingAudio appends calls to calls_ and moves two flags, playing and paused, of
 * which at most one is set; count() searches that list. NullPlatform hands over queued events and
 * answers a text request with a plain filled block of the computed size.
 */
#include "engine/platform/null/NullPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"

namespace sprig {

void RecordingAudio::preloadMusic(const std::string& path) { calls_.push_back({"preloadMusic", path}); }

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, loop});
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudio::stopMusic() {
    calls_.push_back({"stopMusic", ""});
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    calls_.push_back({"pauseMusic", ""});
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
}

void RecordingAudio::resumeMusic() {
    calls_.push_back({"resumeMusic", ""});
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

void RecordingAudio::preloadEffect(const std::string& path) { calls_.push_back({"preloadEffect", path}); }

unsigned int RecordingAudio::playEffect(const std::string& path, bool loop, float, float, float) {
    // An empty path is neither recorded nor given an id; ids start at 1, so 0 means nothing was
    // started.
    if (path.empty()) return 0;
    unsigned int id = nextId_++;
    calls_.push_back({"playEffect", path, loop, id});
    return id;
}

void RecordingAudio::stopEffect(unsigned int id) { calls_.push_back({"stopEffect", "", false, id}); }
void RecordingAudio::stopAllEffects() { calls_.push_back({"stopAllEffects", ""}); }

int RecordingAudio::count(const std::string& what, const std::string& suffix) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        if (c.what != what) return false;
        if (suffix.empty()) return true;
        // The size test comes first because the subtraction would wrap round for a path shorter
        // than the suffix.
        return c.path.size() >= suffix.size() && c.path.compare(c.path.size() - suffix.size(), suffix.size(), suffix) == 0;
    }));
}

void NullPlatform::pollEvents(std::vector<InputEvent>& out) {
    // Appends to whatever out already holds, and each queued event is handed over once.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool NullPlatform::rasterizeText(const TextRequest& request, Image& out) {
    float lineWidth = 0, widest = 0;
    int lines = 1;
    for (char32_t cp : utf8::decode(request.text)) {
        if (cp == U'\n') {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
            continue;
        }
        lineWidth += request.fontSize * (cp < 0x80 ? 0.5f : 1.0f);
    }
    // The last line has no newline to close it, so it is compared here. "Hi" above "abc" at size
    // 20 has lines of 20 and 30, so it is 30 wide and 20 × 1.25 × 2 = 50 high; scale 2 makes a
    // picture of 60 x 100.
    widest = std::max(widest, lineWidth);
    float w = request.boxWidth > 0 ? request.boxWidth : widest;
    float h = request.boxHeight > 0 ? request.boxHeight : request.fontSize * 1.25f * static_cast<float>(lines);
    out.width = std::max(1, static_cast<int>(std::ceil(w * request.scale)));
    out.height = std::max(1, static_cast<int>(std::ceil(h * request.scale)));
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        out.rgba[i] = request.color.r, out.rgba[i + 1] = request.color.g, out.rgba[i + 2] = request.color.b;
    }
    return true;
}

}  // namespace sprig
