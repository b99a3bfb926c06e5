#include "engine/platform/sdl/SdlRendererCopy.h"

#include <algorithm>
#include <cmath>

namespace sprig {
namespace {

struct Point {
    float x, y;
};

float pixelEdge(float v) { return std::floor(v + 0.5f); }

float length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Angles within a hundredth of a degree of a right angle are that right angle: transforms leave such
// crumbs on pictures that are meant to stand straight, and a straight picture is copied without turning.
double snappedAngle(double degrees) {
    const double quarter = std::round(degrees / 90.0) * 90.0;
    if (std::fabs(degrees - quarter) < 0.01) degrees = quarter;
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) degrees += 360.0;
    return degrees >= 360.0 ? 0.0 : degrees;
}

}  // namespace

bool quadAsCopy(const RenderQuad& quad, int textureWidth, int textureHeight, const OutputMapping& mapping,
                QuadCopy& out) {
    // Far beyond any screen (or not a number): left to the triangles, which clip it.
    constexpr float kFar = 1e6f;
    Point p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = Point{quad.corners[i].x * mapping.scaleX, (mapping.designHeight - quad.corners[i].y) * mapping.scaleY};
        if (!(std::fabs(p[i].x) < kFar && std::fabs(p[i].y) < kFar)) return false;
        if (!(std::fabs(quad.corners[i].u) <= 1.0f && std::fabs(quad.corners[i].v) <= 1.0f)) return false;
    }
    const RenderVertex* c = quad.corners;
    const Point e01{p[1].x - p[0].x, p[1].y - p[0].y};
    const Point e03{p[3].x - p[0].x, p[3].y - p[0].y};

    // Which side of the quad runs along the picture's rows (u) and which along its columns (v).
    Point along, across;
    float du, dv;
    if (c[1].v == c[0].v && c[3].u == c[0].u) {
        along = e01, du = c[1].u - c[0].u;
        across = e03, dv = c[3].v - c[0].v;
    } else if (c[1].u == c[0].u && c[3].v == c[0].v) {
        along = e03, du = c[3].u - c[0].u;
        across = e01, dv = c[1].v - c[0].v;
    } else {
        return false;
    }
    if (du == 0 || dv == 0) return false;
    const float w = length(along), h = length(across);
    if (w <= 0 || h <= 0) return false;
    // A rectangle: the two sides at right angles and the fourth corner where they put it.
    const float slack = 1e-3f * (w + h) + 0.01f;
    if (std::fabs(along.x * across.x + along.y * across.y) > 1e-3f * w * h) return false;
    if (std::fabs(p[0].x + e01.x + e03.x - p[2].x) > slack || std::fabs(p[0].y + e01.y + e03.y - p[2].y) > slack)
        return false;

    const float uMin = std::min({c[0].u, c[1].u, c[2].u, c[3].u}), uMax = std::max({c[0].u, c[1].u, c[2].u, c[3].u});
    const float vMin = std::min({c[0].v, c[1].v, c[2].v, c[3].v}), vMax = std::max({c[0].v, c[1].v, c[2].v, c[3].v});
    const int sx0 = static_cast<int>(pixelEdge(uMin * static_cast<float>(textureWidth)));
    const int sx1 = static_cast<int>(pixelEdge(uMax * static_cast<float>(textureWidth)));
    const int sy0 = static_cast<int>(pixelEdge(vMin * static_cast<float>(textureHeight)));
    const int sy1 = static_cast<int>(pixelEdge(vMax * static_cast<float>(textureHeight)));
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    out.source = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};

    // The screen directions in which the picture's x and y grow. Turned by a, an unmirrored copy sends x
    // along (cos a, sin a) and y along (-sin a, cos a) (screen y points down); a mirrored one sends y the
    // other way, which is a vertical flip.
    const Point ex{du > 0 ? along.x : -along.x, du > 0 ? along.y : -along.y};
    const Point ey{dv > 0 ? across.x : -across.x, dv > 0 ? across.y : -across.y};
    const bool mirrored = ex.x * ey.y - ex.y * ey.x < 0;
    double angle = snappedAngle(std::atan2(static_cast<double>(ex.y), static_cast<double>(ex.x)) * 180.0 / M_PI);
    int flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (angle == 180.0) {
        // Half a turn is both mirrors; with one mirror already, the other one alone.
        angle = 0.0;
        flip = mirrored ? SDL_FLIP_HORIZONTAL : (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    }
    out.angle = angle;
    out.flip = static_cast<SDL_RendererFlip>(flip);

    float left, right, top, bottom;
    if (angle == 0.0) {
        // Straight: each edge straight from the corners, so neighbours round their shared edge alike.
        left = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
        right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        top = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
        bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    } else {
        const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
        left = cx - w * 0.5f, right = cx + w * 0.5f;
        top = cy - h * 0.5f, bottom = cy + h * 0.5f;
    }
    left = pixelEdge(left), right = pixelEdge(right), top = pixelEdge(top), bottom = pixelEdge(bottom);
    if (right <= left || bottom <= top) return false;
    out.dest = SDL_FRect{left, top, right - left, bottom - top};
    return true;
}

}  // namespace sprig
