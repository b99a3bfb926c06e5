/*
 * Maps points and rectangles through a 2D linear part plus an offset. The default values are the
 * identity, which the factories build on; concat() chains two maps and inverse() undoes one.
 */
#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace sprig {

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { AffineTransform t; t.tx = x; t.ty = y; return t; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: result(p) = this(other(p))
    AffineTransform concat(const AffineTransform& o) const {
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The other map's offset passes through this linear part first: scaling by 2 after a move
        // of 3 along x moves by 6.
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant squashes the plane to a line or point, which cannot be undone; the
        // identity is returned instead of dividing by zero.
        if (det == 0) return {};
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    Rect applyToRect(const Rect& r) const;
};

}  // namespace sprig
