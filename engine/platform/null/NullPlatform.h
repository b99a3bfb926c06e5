#pragma once
// The backend that unit tests run on: nothing is drawn, sounds are recorded instead of played, text has
// simple predictable metrics, and input is whatever the test queues.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"

namespace sprig {

class RecordingAudio : public AudioBackend {
public:
    struct Call {
        std::string what;  // "playMusic", "stopMusic", "playEffect", "stopEffect", ...
        std::string path;
        bool loop = false;
        unsigned int id = 0;
    };

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override { return musicPlaying_; }
    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // How many calls named `what` were made for a file whose path ends with `fileSuffix` (any file if empty).
    int count(const std::string& what, const std::string& fileSuffix = "") const;

private:
    std::vector<Call> calls_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    unsigned int nextId_ = 1;
};

class NullPlatform : public Platform {
public:
    NullPlatform(int frameWidth = 640, int frameHeight = 960) : width_(frameWidth), height_(frameHeight) {}

    int frameWidth() const override { return width_; }
    int frameHeight() const override { return height_; }
    bool isHeadless() const override { return true; }
    TextureId createTexture(const Image& image) override {
        const bool tooLarge = maxTextureSide_ > 0 && (image.width > maxTextureSide_ || image.height > maxTextureSide_);
        return image.empty() || tooLarge ? 0 : nextTexture_++;
    }
    void destroyTexture(TextureId) override {}
    bool updateTexture(TextureId id, const Image& image) override {
        if (!id || image.empty()) return false;
        ++texturesUpdated_;
        return true;
    }
    void render(const RenderList& list) override { lastQuadCount_ = list.quads.size(); ++framesRendered_; }
    bool readPixels(Image&) override { return false; }
    void pollEvents(std::vector<InputEvent>& out) override;
    // Text is 0.5 × size wide per ASCII character, 1 × size per other character, 1.25 × size per line.
    bool rasterizeText(const TextRequest& request, Image& out) override;
    AudioBackend& audio() override { return audio_; }
    void startTextInput() override { textInput_ = true; }
    void stopTextInput() override { textInput_ = false; }
    void setTextFieldArea(const Rect& area) override { textFieldArea_ = area; }
    void setAccelerometerEnabled(bool enabled) override { accelerometer_ = enabled; }
    bool hasMotionSensor() const override { return motionSensor_; }
    std::string preferredLanguage() override { return language_; }
    bool openUrl(const std::string& url) override { openedUrls_.push_back(url); return true; }
    double nowSeconds() override { return 0; }
    void sleepSeconds(double) override {}
    float assetArrival(const std::string&) override { return assetArrival_; }
    // A picture set with setDecodedPicture, handed out once, as a browser hands over what it decoded.
    TextureId createTextureFromFile(const std::string& fullPath, int& width, int& height) override {
        auto it = decoded_.find(fullPath);
        if (it == decoded_.end()) return 0;
        width = it->second.first;
        height = it->second.second;
        decoded_.erase(it);
        return nextTexture_++;
    }

    void setFrameSize(int w, int h) { width_ = w; height_ = h; }
    // Textures wider or higher than `side` are refused, as on a device with small textures (0: no limit).
    void setMaxTextureSide(int side) { maxTextureSide_ = side; }
    void setLanguage(const std::string& code) { language_ = code; }
    void setMotionSensor(bool present) { motionSensor_ = present; }  // a phone has one
    // How far every asset file has come, as a browser bringing them in reports it (-1: on disk, the default).
    void setAssetArrival(float fraction) { assetArrival_ = fraction; }
    // The platform holds the picture file at `fullPath` already decoded, `width` x `height` pixels.
    void setDecodedPicture(const std::string& fullPath, int width, int height) { decoded_[fullPath] = {width, height}; }
    bool holdsDecodedPicture(const std::string& fullPath) const { return decoded_.count(fullPath) > 0; }
    void queue(const InputEvent& event) { pending_.push_back(event); }
    RecordingAudio& recordingAudio() { return audio_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    bool isTextInputActive() const { return textInput_; }
    const Rect& textFieldArea() const { return textFieldArea_; }
    bool isAccelerometerOn() const { return accelerometer_; }
    std::size_t lastQuadCount() const { return lastQuadCount_; }
    TextureId texturesCreated() const { return nextTexture_ - 1; }
    int texturesUpdated() const { return texturesUpdated_; }

private:
    int width_, height_;
    TextureId nextTexture_ = 1;
    int maxTextureSide_ = 0;
    RecordingAudio audio_;
    std::vector<InputEvent> pending_;
    std::vector<std::string> openedUrls_;
    std::string language_ = "en";
    bool textInput_ = false;
    Rect textFieldArea_;
    bool accelerometer_ = false;
    bool motionSensor_ = true;
    float assetArrival_ = -1;
    std::map<std::string, std::pair<int, int>> decoded_;
    int texturesUpdated_ = 0;
    std::size_t lastQuadCount_ = 0;
    int framesRendered_ = 0;
};

}  // namespace sprig
