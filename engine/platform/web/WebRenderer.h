#pragma once
// The render list through WebGL: the frame's quads go to the GPU in one upload into a buffer that is kept
// from frame to frame, and are drawn in their order by as few draw calls as the texture units allow: each
// of 8 units holds a texture from frame to frame, a quad names its unit, and a draw ends only when a quad
// needs a ninth texture. Each WebGL call crosses into the browser and is checked there, so a frame of the
// game is a clear, an upload and a draw, and the state that stays the same (program, buffers, viewport,
// the design size, the clear colour, the units' textures) is set only when it changes: this renderer is
// the context's only user.
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Image.h"
#include "engine/platform/common/TextureTable.h"
#include "engine/render/RenderList.h"

namespace sprig {

class WebRenderer {
public:
    static constexpr int kUnits = 8;  // WebGL 1 gives a fragment shader at least 8

    WebRenderer() = default;
    ~WebRenderer();
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // Opens WebGL on the page's canvas, sized `width` x `height` pixels.
    bool open(int width, int height, std::string& error);
    TextureId createTexture(const Image& image);
    // The picture file at `path` as the page decoded it, uploaded straight from the browser's bitmap
    // (its pixels never pass through the program); 0 when the page holds none that fits.
    TextureId createTextureFromFile(const std::string& path, int& width, int& height);
    void destroyTexture(TextureId id);
    bool updateTexture(TextureId id, const Image& image);
    void draw(const RenderList& list);
    // The canvas as last drawn (it keeps its drawing buffer), rows from the top.
    bool readPixels(Image& out);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        std::uint8_t unit, padding[3];
    };
    // What the gathered quads need, in order: a texture bound to a unit (a, b = unit, texture), or a
    // draw (a, b = the first quad of the upload and how many).
    struct Command {
        enum Kind { Bind, Draw } kind;
        unsigned int a, b;
    };
    // The unit holding `texture` for the quads being gathered, bound to it (after a draw of what was
    // gathered, when every unit is taken) if none holds it.
    int unitFor(unsigned int texture);
    // The quads gathered since the last draw become one.
    void closeDraw();
    // Whether the quad shader linked, asked once, at the first frame (the answer waits for the GPU
    // process); then the uniforms are set.
    bool programReady();
    // Sends the quads gathered so far in one upload, then binds and draws as they need.
    void submit();

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int width_ = 1, height_ = 1;
    enum class ProgramState { Linking, Ready, Failed } programState_ = ProgramState::Linking;
    unsigned int vertexShader_ = 0, fragmentShader_ = 0;
    unsigned int program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    int designSizeLocation_ = -1;
    int maxTextureSize_ = 0;
    TextureTable<unsigned int> textures_;
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::size_t bufferBytes_ = 0;  // what the vertex buffer holds room for
    unsigned int unitTextures_[kUnits] = {};  // what each unit holds, as last bound
    unsigned long long unitUsedAt_[kUnits] = {};
    unsigned long long useClock_ = 0;
    unsigned int activeUnit_ = 0;
    unsigned int drawUses_ = 0;   // the units the quads since the last draw read, one bit each
    std::size_t drawnQuads_ = 0;  // the quads of the upload already in a draw
    float designW_ = 0, designH_ = 0;
    std::uint8_t clearR_ = 0, clearG_ = 0, clearB_ = 0;
    bool clearSet_ = false;
    bool drawn_ = false;
};

}  // namespace sprig
