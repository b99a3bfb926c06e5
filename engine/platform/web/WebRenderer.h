#pragma once
// The render list through WebGL: the frame's quads go to the GPU in one upload into a buffer that is kept
// from frame to frame, then drawn in runs of the same texture. Each WebGL call crosses into the browser
// and is checked there, so the state that stays the same (program, buffers, viewport, the design size,
// the clear colour, the bound texture) is set only when it changes: this renderer is the context's only user.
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
    WebRenderer() = default;
    ~WebRenderer();
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // Opens WebGL on the page's canvas, sized `width` x `height` pixels.
    bool open(int width, int height, std::string& error);
    TextureId createTexture(const Image& image);
    void destroyTexture(TextureId id);
    bool updateTexture(TextureId id, const Image& image);
    void draw(const RenderList& list);
    // The canvas as last drawn (it keeps its drawing buffer), rows from the top.
    bool readPixels(Image& out);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    // A run of quads drawn with one texture: `count` quads from the `first` of the upload.
    struct Batch {
        unsigned int texture;
        std::size_t first, count;
    };
    // Sends the quads gathered so far in one upload and draws their batches.
    void submit();
    void bindTexture(unsigned int texture);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int width_ = 1, height_ = 1;
    unsigned int program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    int designSizeLocation_ = -1;
    int maxTextureSize_ = 0;
    TextureTable<unsigned int> textures_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::size_t bufferBytes_ = 0;  // what the vertex buffer holds room for
    unsigned int boundTexture_ = 0;
    float designW_ = 0, designH_ = 0;
    std::uint8_t clearR_ = 0, clearG_ = 0, clearB_ = 0;
    bool clearSet_ = false;
    bool drawn_ = false;
};

}  // namespace sprig
