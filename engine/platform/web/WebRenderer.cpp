#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/platform/web/WebPage.h"

namespace sprig {
namespace {

// Quads per draw call at most: their indices must fit in 16 bits.
constexpr std::size_t kMaxBatchQuads = 16384;

const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
attribute float unit;
uniform vec2 designSize;
varying vec2 vUv;
varying vec4 vColour;
varying float vUnit;
void main() {
    gl_Position = vec4(position / designSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = uv;
    vColour = colour;
    vUnit = unit;
}
)";

// A quad's picture is the texture bound to its unit (one of kUnits). GLSL ES 1.0 indexes samplers only
// with constants, hence the chain; every corner of a quad has the same unit, so each triangle takes one
// branch, and the colour is the same product as with a single sampler.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D pictures[8];
varying vec2 vUv;
varying vec4 vColour;
varying float vUnit;
void main() {
    vec4 picture;
    if (vUnit < 0.5) picture = texture2D(pictures[0], vUv);
    else if (vUnit < 1.5) picture = texture2D(pictures[1], vUv);
    else if (vUnit < 2.5) picture = texture2D(pictures[2], vUv);
    else if (vUnit < 3.5) picture = texture2D(pictures[3], vUv);
    else if (vUnit < 4.5) picture = texture2D(pictures[4], vUv);
    else if (vUnit < 5.5) picture = texture2D(pictures[5], vUv);
    else if (vUnit < 6.5) picture = texture2D(pictures[6], vUv);
    else picture = texture2D(pictures[7], vUv);
    gl_FragColor = picture * vColour;
}
)";

// Only queued: asking whether it compiled would wait for the GPU process. The link's answer says, and
// the log is read only when the link failed.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

std::string shaderLog(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char info[512] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    return info;
}

// A texture bound to the active unit, sampled as every picture is, with no pixels yet.
GLuint newTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLuint makeTexture(int w, int h, const void* rgba) {
    const GLuint texture = newTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

}  // namespace

WebRenderer::~WebRenderer() {
    if (!context_) return;
    textures_.forEach([](unsigned int& texture) { glDeleteTextures(1, &texture); });
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
    if (program_) glDeleteProgram(program_);
    emscripten_webgl_destroy_context(context_);
}

bool WebRenderer::open(int width, int height, std::string& error) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The page may have made the context already, at this size (boot.js): resizing a canvas reallocates
    // its drawing buffer, so only a canvas of another size is resized.
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size("#canvas", &canvasW, &canvasH);
    if (canvasW != width_ || canvasH != height_) emscripten_set_canvas_element_size("#canvas", width_, height_);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // screenshots read the frame after it was shown
    // Plain WebGL 1 is all the quads need; turning on every extension the browser offers makes the
    // context's creation take several times longer (each one set up in the GPU process).
    attributes.enableExtensionsByDefault = EM_FALSE;
    context_ = emscripten_webgl_create_context("#canvas", &attributes);
    if (context_ <= 0) {
        context_ = 0;
        error = "the browser gives no WebGL on the page's canvas";
        return false;
    }
    emscripten_webgl_make_context_current(context_);

    // The shaders compile and link in the GPU process while the game reads and uploads its first
    // pictures (tens of milliseconds): the link's answer and the uniforms, which wait for it, are taken
    // at the first frame (programReady).
    vertexShader_ = compile(GL_VERTEX_SHADER, kVertexShader);
    fragmentShader_ = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "uv");
    glBindAttribLocation(program_, 2, "colour");
    glBindAttribLocation(program_, 3, "unit");
    glLinkProgram(program_);
    glUseProgram(program_);
    glFlush();  // sends the work to the GPU process now, not at the first frame
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    // Every batch uses the same quad indices: 0 1 2, 0 2 3 for each quad.
    std::vector<unsigned short> indices;
    indices.reserve(kMaxBatchQuads * 6);
    for (std::size_t q = 0; q < kMaxBatchQuads; ++q) {
        const auto base = static_cast<unsigned short>(q * 4);
        for (unsigned short k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<unsigned short>(base + k));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, unit)));

    const unsigned char pixel[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, pixel);
    unitTextures_[activeUnit_] = white_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width_, height_);
    vertices_.reserve(4096);
    commands_.reserve(256);
    return true;
}

TextureId WebRenderer::createTexture(const Image& image) {
    if (!TextureTable<unsigned int>::canUpload(image, maxTextureSize_, maxTextureSize_)) return 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint texture = makeTexture(image.width, image.height, image.rgba.data());
    unitTextures_[activeUnit_] = texture;
    // glGetError waits for the GPU process (about a millisecond a call): only a debug build asks. The
    // sizes were checked above, and a context that is lost draws nothing whatever the answer.
#ifndef NDEBUG
    if (texture && glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        TextureTable<unsigned int>::refused(image, "WebGL refused it");
        return 0;
    }
#endif
    if (!texture) {
        TextureTable<unsigned int>::refused(image, "WebGL refused it");
        return 0;
    }
    return textures_.add(texture);
}

TextureId WebRenderer::createTextureFromFile(const std::string& path, int& width, int& height) {
    width = height = 0;
    if (!sprig_web_picture_size(path.c_str(), &width, &height)) return 0;
    // One beyond the device's textures is left to the file's own decoding, which refuses it as any other.
    if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        sprig_web_picture_take(path.c_str(), 0);
        width = height = 0;
        return 0;
    }
    const GLuint texture = newTexture();
    unitTextures_[activeUnit_] = texture;
    if (!texture || !sprig_web_picture_take(path.c_str(), 1)) {
        if (texture) glDeleteTextures(1, &texture);
        unitTextures_[activeUnit_] = 0;
        width = height = 0;
        return 0;
    }
    return textures_.add(texture);
}

bool WebRenderer::updateTexture(TextureId id, const Image& image) {
    const unsigned int* texture = textures_.find(id);
    if (!texture || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return false;
    if (unitTextures_[activeUnit_] != *texture) {
        glBindTexture(GL_TEXTURE_2D, *texture);
        unitTextures_[activeUnit_] = *texture;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return true;
}

void WebRenderer::destroyTexture(TextureId id) {
    auto texture = textures_.remove(id);
    if (!texture) return;
    // A deleted texture leaves no unit it was bound to holding it; a new texture may get its name.
    for (unsigned int& bound : unitTextures_) {
        if (bound == *texture) bound = 0;
    }
    glDeleteTextures(1, &*texture);
}

int WebRenderer::unitFor(unsigned int texture) {
    for (int unit = 0; unit < kUnits; ++unit) {
        if (unitTextures_[unit] == texture) {
            unitUsedAt_[unit] = ++useClock_;
            drawUses_ |= 1u << unit;
            return unit;
        }
    }
    // A unit the quads gathered since the last draw do not read, the one read longest ago; when they
    // read all of them, they are drawn first.
    if (drawUses_ == (1u << kUnits) - 1) closeDraw();
    int unit = -1;
    for (int u = 0; u < kUnits; ++u) {
        if (!(drawUses_ & (1u << u)) && (unit < 0 || unitUsedAt_[u] < unitUsedAt_[unit])) unit = u;
    }
    commands_.push_back(Command{Command::Bind, static_cast<unsigned int>(unit), texture});
    unitTextures_[unit] = texture;
    unitUsedAt_[unit] = ++useClock_;
    drawUses_ |= 1u << unit;
    return unit;
}

void WebRenderer::closeDraw() {
    const std::size_t quads = vertices_.size() / 4;
    if (quads > drawnQuads_) {
        commands_.push_back(Command{Command::Draw, static_cast<unsigned int>(drawnQuads_),
                                    static_cast<unsigned int>(quads - drawnQuads_)});
    }
    drawnQuads_ = quads;
    drawUses_ = 0;
}

bool WebRenderer::programReady() {
    if (programState_ != ProgramState::Linking) return programState_ == ProgramState::Ready;
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        // A context lost at the start answers no as well, and draws nothing whatever is done.
        std::string why = shaderLog(vertexShader_);
        if (why.empty()) why = shaderLog(fragmentShader_);
        log("WEBGL: cannot link the quad shader%s%s; nothing is drawn", why.empty() ? "" : ": ", why.c_str());
        programState_ = ProgramState::Failed;
    } else {
        designSizeLocation_ = glGetUniformLocation(program_, "designSize");
        const GLint units[kUnits] = {0, 1, 2, 3, 4, 5, 6, 7};
        glUniform1iv(glGetUniformLocation(program_, "pictures"), kUnits, units);
        programState_ = ProgramState::Ready;
    }
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    return programState_ == ProgramState::Ready;
}

void WebRenderer::draw(const RenderList& list) {
    if (!programReady()) return;
    if (!clearSet_ || list.clearR != clearR_ || list.clearG != clearG_ || list.clearB != clearB_) {
        glClearColor(list.clearR / 255.0f, list.clearG / 255.0f, list.clearB / 255.0f, 1.0f);
        clearR_ = list.clearR;
        clearG_ = list.clearG;
        clearB_ = list.clearB;
        clearSet_ = true;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    const float dw = list.designWidth > 0 ? list.designWidth : static_cast<float>(width_);
    const float dh = list.designHeight > 0 ? list.designHeight : static_cast<float>(height_);
    if (dw != designW_ || dh != designH_) {
        glUniform2f(designSizeLocation_, dw, dh);
        designW_ = dw;
        designH_ = dh;
    }

    // The quads go out in their order in as few draws as the texture units allow: a draw ends only
    // when a quad needs a ninth texture.
    vertices_.clear();
    commands_.clear();
    drawnQuads_ = 0;
    drawUses_ = 0;
    for (const RenderQuad& quad : list.quads) {
        GLuint texture = white_;
        if (quad.texture != 0) {
            const unsigned int* known = textures_.find(quad.texture);
            if (!known) continue;
            texture = *known;
        }
        if (quad.a == 0) continue;
        if (vertices_.size() >= kMaxBatchQuads * 4) submit();
        const auto unit = static_cast<std::uint8_t>(unitFor(texture));
        for (const RenderVertex& c : quad.corners) {
            vertices_.push_back(Vertex{c.x, c.y, c.u, c.v, quad.r, quad.g, quad.b, quad.a, unit, {}});
        }
    }
    submit();
    if (!drawn_) {
        drawn_ = true;
        sprig_web_frame_drawn();
    }
}

void WebRenderer::submit() {
    closeDraw();
    if (!vertices_.empty()) {
        const std::size_t bytes = vertices_.size() * sizeof(Vertex);
        // The buffer only grows (to twice what a frame needed): a frame writes into it without reallocating.
        if (bytes > bufferBytes_) {
            bufferBytes_ = std::max<std::size_t>(bytes * 2, 64 * 4 * sizeof(Vertex));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    }
    for (const Command& command : commands_) {
        if (command.kind == Command::Bind) {
            if (activeUnit_ != command.a) {
                glActiveTexture(GL_TEXTURE0 + command.a);
                activeUnit_ = command.a;
            }
            glBindTexture(GL_TEXTURE_2D, command.b);
        } else {
            // Quad q's indices are the 6 from 6q on, and they name its own 4 vertices.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.b * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(command.a) * 6 * sizeof(unsigned short)));
        }
    }
    vertices_.clear();
    commands_.clear();
    drawnQuads_ = 0;
    drawUses_ = 0;
}

bool WebRenderer::readPixels(Image& out) {
    if (!drawn_) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // WebGL's rows run from the bottom.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         out.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         out.rgba.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    }
    return true;
}

}  // namespace sprig
