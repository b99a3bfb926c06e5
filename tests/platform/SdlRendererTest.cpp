// The software renderer's picture: pieces that meet in design units meet on screen, large scaled
// pictures stay whole, turned and mirrored pictures face the right way, tint and opacity apply.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlRenderer.h"
#include "support/RectQuad.h"

namespace sprig {
namespace {

using bop42test::quad;

struct Rgb {
    int r, g, b;
};

class SoftwareSurface {
public:
    SoftwareSurface(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (SDL_Renderer* r = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr)
            renderer_ = std::make_unique<SdlRenderer>(r, width, height);
    }
    ~SoftwareSurface() {
        renderer_.reset();
        if (surface_) SDL_FreeSurface(surface_);
    }
    SdlRenderer& renderer() { return *renderer_; }
    bool ok() const { return renderer_ != nullptr; }

    Image draw(const RenderList& list) {
        renderer_->draw(list);
        Image out;
        EXPECT_TRUE(renderer_->readOutput(out));
        return out;
    }

private:
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

Rgb at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r, img.rgba[i + 1] = g, img.rgba[i + 2] = b, img.rgba[i + 3] = a;
    }
    return img;
}

TEST(SdlRendererPicture, PiecesThatMeetInDesignUnitsMeetOnScreen) {
    // A 7 x 5 grid of pieces over the whole design area, their edges at fractions of a pixel at every
    // one of these sizes. Opaque pieces must cover every pixel; half-transparent ones must neither leave
    // a gap nor overlap (an overlap blends twice and shows darker).
    struct Case {
        int width, height;
    } cases[] = {{100, 80}, {113, 97}, {720, 1280}, {1080, 2400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SoftwareSurface out(c.width, c.height);
        ASSERT_TRUE(out.ok());
        const TextureId picture = out.renderer().createTexture(solid(3, 3, 255, 255, 255));
        for (std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{128}}) {
            for (TextureId texture : {TextureId{0}, picture}) {
                RenderList list;
                list.reset(50, 37);
                for (int row = 0; row < 5; ++row) {
                    for (int col = 0; col < 7; ++col) {
                        RenderQuad q = quad(50.0f * col / 7, 37.0f * row / 5, 50.0f * (col + 1) / 7,
                                            37.0f * (row + 1) / 5, texture);
                        q.a = alpha;
                        list.quads.push_back(q);
                    }
                }
                const Image frame = out.draw(list);
                const Rgb first = at(frame, 0, 0);
                EXPECT_NEAR(first.r, alpha, 1);
                int odd = 0;
                for (int y = 0; y < frame.height; ++y)
                    for (int x = 0; x < frame.width; ++x) odd += at(frame, x, y).r != first.r;
                EXPECT_EQ(odd, 0) << "alpha " << int(alpha) << (texture ? ", pictures" : ", solid colour");
            }
        }
    }
}

TEST(SdlRendererPicture, LargeScaledPicturesStayWhole) {
    // A 640 x 960 picture whose red grows to the right and green downwards, stretched over phone frames:
    // every row must grow left to right and every column top to bottom; a picture broken into shifted
    // strips steps back somewhere.
    Image ramp;
    ramp.width = 640;
    ramp.height = 960;
    ramp.rgba.resize(640 * 960 * 4);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = ramp.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / 639);
            p[1] = static_cast<std::uint8_t>(y * 255 / 959);
            p[2] = 0;
            p[3] = 255;
        }
    struct Case {
        int width, height;
    } cases[] = {{720, 1280}, {1080, 1920}, {768, 1024}, {1440, 3200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SoftwareSurface out(c.width, c.height);
        ASSERT_TRUE(out.ok());
        RenderList list;
        list.reset(640, 960);
        list.quads.push_back(quad(0, 0, 640, 960, out.renderer().createTexture(ramp)));
        const Image frame = out.draw(list);
        int stepsBack = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 1; x < frame.width; ++x) stepsBack += at(frame, x, y).r + 1 < at(frame, x - 1, y).r;
        for (int x = 0; x < frame.width; ++x)
            for (int y = 1; y < frame.height; ++y) stepsBack += at(frame, x, y).g + 1 < at(frame, x, y - 1).g;
        EXPECT_EQ(stepsBack, 0);
        EXPECT_LE(at(frame, 0, 0).r, 1);
        EXPECT_GE(at(frame, frame.width - 1, frame.height - 1).g, 254);
    }
}

TEST(SdlRendererPicture, TurnedAndMirroredPicturesFaceTheRightWay) {
    // A picture of four coloured quarters: red top-left, green top-right, blue bottom-left, white
    // bottom-right, drawn 40 x 40 units in the middle of a 100 x 100 frame (one pixel per unit).
    Image quarters;
    quarters.width = quarters.height = 8;
    quarters.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool right = x >= 4, bottom = y >= 4;
            std::uint8_t* p = quarters.pixel(x, y);
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    // Each corner of the picture (bottom-left, bottom-right, top-right, top-left) goes to a corner of the
    // square on screen, given as 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    struct Case {
        const char* what;
        int places[4];
        Rgb topLeft, topRight, bottomLeft, bottomRight;  // what shows in each quarter of the square
    } cases[] = {
        {"upright", {0, 1, 2, 3}, red, green, blue, white},
        {"mirrored left to right", {1, 0, 3, 2}, green, red, white, blue},
        {"mirrored top to bottom", {3, 2, 1, 0}, blue, white, red, green},
        {"a quarter turn clockwise", {3, 0, 1, 2}, blue, red, white, green},
        {"half a turn", {2, 3, 0, 1}, white, blue, green, red},
        {"three quarter turns", {1, 2, 3, 0}, green, white, red, blue},
        {"mirrored along the diagonal", {2, 1, 0, 3}, red, blue, green, white},
    };
    const float square[4][2] = {{30, 30}, {70, 30}, {70, 70}, {30, 70}};
    SoftwareSurface out(100, 100);
    ASSERT_TRUE(out.ok());
    const TextureId picture = out.renderer().createTexture(quarters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderList list;
        list.reset(100, 100);
        RenderQuad q = quad(0, 0, 1, 1, picture);
        for (int i = 0; i < 4; ++i) {
            q.corners[i].x = square[c.places[i]][0];
            q.corners[i].y = square[c.places[i]][1];
        }
        list.quads.push_back(q);
        const Image frame = out.draw(list);
        const struct {
            int x, y;
            Rgb expected;
        } probes[] = {{40, 40, c.topLeft}, {60, 40, c.topRight}, {40, 60, c.bottomLeft}, {60, 60, c.bottomRight}};
        for (const auto& p : probes) {
            const Rgb got = at(frame, p.x, p.y);
            EXPECT_NEAR(got.r, p.expected.r, 2) << p.x << "," << p.y;
            EXPECT_NEAR(got.g, p.expected.g, 2) << p.x << "," << p.y;
            EXPECT_NEAR(got.b, p.expected.b, 2) << p.x << "," << p.y;
        }
        EXPECT_EQ(at(frame, 25, 50).r + at(frame, 25, 50).g + at(frame, 25, 50).b, 0) << "outside the square";
    }

    // Turned by 30 degrees about its centre: the square's middle keeps its place, its corners swing out
    // past the upright square's sides, and what was the top-left quarter now reaches up.
    RenderList list;
    list.reset(100, 100);
    RenderQuad q = quad(0, 0, 1, 1, picture);
    const float turn = 30.0f * static_cast<float>(M_PI) / 180.0f;
    for (int i = 0; i < 4; ++i) {
        const float dx = square[i][0] - 50, dy = square[i][1] - 50;
        // clockwise on screen is clockwise with y up, too
        q.corners[i].x = 50 + dx * std::cos(turn) + dy * std::sin(turn);
        q.corners[i].y = 50 - dx * std::sin(turn) + dy * std::cos(turn);
    }
    list.quads.push_back(q);
    const Image frame = out.draw(list);
    const Rgb top = at(frame, 44, 27);  // above the upright square, inside the turned one's top corner
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.g + top.b, 60) << "the red quarter's corner";
    const Rgb corner = at(frame, 31, 31);  // the upright square's corner is outside the turned one
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
}

TEST(SdlRendererPicture, TintAndOpacityApply) {
    // Over a blue clear colour; pictures opaque and half-transparent, quads tinted and faded.
    struct Case {
        const char* what;
        std::uint8_t pictureAlpha;  // 0: a solid-colour quad
        std::uint8_t tint[3];
        std::uint8_t opacity;
        Rgb expected;
    } cases[] = {
        {"opaque picture, tinted", 255, {255, 128, 0}, 255, {255, 128, 0}},
        {"opaque picture, faded", 255, {255, 255, 255}, 128, {128, 128, 255}},
        {"half-transparent picture", 128, {255, 255, 255}, 255, {128, 128, 255}},
        {"half-transparent picture, tinted and faded", 128, {0, 255, 0}, 128, {0, 64, 191}},
        {"solid colour", 0, {255, 0, 0}, 255, {255, 0, 0}},
        {"solid colour, faded", 0, {255, 0, 0}, 64, {64, 0, 191}},
    };
    SoftwareSurface out(40, 40);
    ASSERT_TRUE(out.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderList list;
        list.reset(40, 40);
        list.clearB = 255;
        const TextureId texture =
            c.pictureAlpha ? out.renderer().createTexture(solid(4, 4, 255, 255, 255, c.pictureAlpha)) : 0;
        RenderQuad q = quad(10, 10, 30, 30, texture);
        q.r = c.tint[0], q.g = c.tint[1], q.b = c.tint[2], q.a = c.opacity;
        list.quads.push_back(q);
        const Image frame = out.draw(list);
        const Rgb got = at(frame, 20, 20);
        EXPECT_NEAR(got.r, c.expected.r, 3);
        EXPECT_NEAR(got.g, c.expected.g, 3);
        EXPECT_NEAR(got.b, c.expected.b, 3);
        const Rgb outside = at(frame, 5, 5);
        EXPECT_EQ(outside.b, 255);
        if (texture) out.renderer().destroyTexture(texture);
    }
}

TEST(SdlRendererPicture, SkewedPicturesAreStillDrawn) {
    // A parallelogram is no rectangle copy; it is drawn as two triangles.
    SoftwareSurface out(100, 100);
    ASSERT_TRUE(out.ok());
    RenderList list;
    list.reset(100, 100);
    RenderQuad q = quad(20, 30, 60, 70, out.renderer().createTexture(solid(4, 4, 0, 255, 0)));
    q.corners[2].x += 20;  // the top edge slides right
    q.corners[3].x += 20;
    list.quads.push_back(q);
    const Image frame = out.draw(list);
    EXPECT_EQ(at(frame, 50, 50).g, 255) << "the middle";
    EXPECT_EQ(at(frame, 72, 35).g, 255) << "the slid top edge";
    EXPECT_EQ(at(frame, 22, 35).g, 0) << "left of the slid top edge";
}

}  // namespace
}  // namespace sprig
