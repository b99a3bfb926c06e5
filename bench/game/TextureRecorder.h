/*
 * Every call is forwarded to the inner platform, so a game running on this wrapper behaves as it
 * would on the inner one. Only texture creation and destruction do extra work: they keep pictures_
 * in step with the textures that are alive, keyed by the ids the inner platform hands out.
 */
#pragma once
// A platform that passes everything on to another one and keeps a copy of every picture uploaded as a
// texture, so a plain SDL program can draw the same frame with the same pictures.
#include <unordered_map>

#include "engine/platform/Platform.h"

namespace bop42bench {

class TextureRecorder : public sprig::Platform {
public:
    // Only a reference is kept, so the inner platform must outlive the recorder.
    explicit TextureRecorder(sprig::Platform& inner) : inner_(inner) {}

    // This is the live map, not a snapshot: later texture calls change it.
    const std::unordered_map<sprig::TextureId, sprig::Image>& pictures() const { return pictures_; }

    int frameWidth() const override { return inner_.frameWidth(); }
    int frameHeight() const override { return inner_.frameHeight(); }
    bool isHeadless() const override { return inner_.isHeadless(); }
    sprig::TextureId createTexture(const sprig::Image& image) override {
        const sprig::TextureId id = inner_.createTexture(image);
        // Id 0 stands for a failed upload and is not recorded. An id that comes back again
        // replaces the older picture.
        if (id != 0) pictures_[id] = image;
        return id;
    }
    void destroyTexture(sprig::TextureId id) override {
        // Dropping the copy here keeps pictures of destroyed textures out of the map and frees
        // their pixels.
        pictures_.erase(id);
        inner_.destroyTexture(id);
    }
    void render(const sprig::RenderList& list) override { inner_.render(list); }
    bool readPixels(sprig::Image& out) override { return inner_.readPixels(out); }
    void pollEvents(std::vector<sprig::InputEvent>& out) override { inner_.pollEvents(out); }
    bool rasterizeText(const sprig::TextRequest& request, sprig::Image& out) override {
        return inner_.rasterizeText(request, out);
    }
    sprig::AudioBackend& audio() override { return inner_.audio(); }
    void startTextInput() override { inner_.startTextInput(); }
    void stopTextInput() override { inner_.stopTextInput(); }
    void setAccelerometerEnabled(bool enabled) override { inner_.setAccelerometerEnabled(enabled); }
    bool hasMotionSensor() const override { return inner_.hasMotionSensor(); }
    std::string preferredLanguage() override { return inner_.preferredLanguage(); }
    bool openUrl(const std::string& url) override { return inner_.openUrl(url); }
    double nowSeconds() override { return inner_.nowSeconds(); }
    void sleepSeconds(double seconds) override { inner_.sleepSeconds(seconds); }

private:
    sprig::Platform& inner_;
    std::unordered_map<sprig::TextureId, sprig::Image> pictures_;
};

}  // namespace bop42bench
