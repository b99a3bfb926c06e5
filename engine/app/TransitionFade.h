#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"

namespace sprig {

// Replaces the running scene through a colour: the old scene fades out over the first half of the
// duration, the new one fades in over the second. Touches are ignored meanwhile.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    ~TransitionFade() override;

    void onEnter() override;
    void update(float dt) override;
    void drawScenes(RenderList& list);
    Scene* getInScene() const { return in_; }
    Scene* getShownScene() const { return swapped_ ? in_ : out_; }
    float getDuration() const { return duration_; }

private:
    friend class Director;
    TransitionFade() = default;
    void setOutScene(Scene* out) { out_ = out; }  // takes over the director's reference
    void swap();

    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained
    float duration_ = 0;
    float elapsed_ = 0;
    bool swapped_ = false;
    Color3B color_;
};

}  // namespace sprig
