#pragma once
// The render list through WebGL: one buffer of quads, drawn in runs of the same texture.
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
    void flush(unsigned int texture);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    int width_ = 1, height_ = 1;
    unsigned int program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    int designSizeLocation_ = -1;
    int maxTextureSize_ = 0;
    TextureTable<unsigned int> textures_;
    std::vector<Vertex> vertices_;
    bool drawn_ = false;
};

}  // namespace sprig
