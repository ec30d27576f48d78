/*
 * Small value types that compute on their own fields, with no allocation and no shared mutable
 * state. Vec2 and Size combine into Rect, and AffineTransform maps points through apply, on which
 * boundsOf builds. Comparisons are exact, so two floats that differ only by rounding are unequal.
 * Default construction gives zero vectors and sizes, opaque white colors and the identity
 * transform.
 */
#pragma once
// Plain value types shared by every part of the engine and by the game.
// Coordinates: origin bottom-left, y up. Angles: degrees, positive clockwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Needs no square root, so it is the cheaper choice for comparing distances: compare it with
    // the squared limit.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // With y up, the result is positive when `o` points counter-clockwise from this vector: (1, 0)
    // cross (0, 1) is 1. Parallel vectors give 0.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // A zero vector stays zero rather than turning into NaNs.
    Vec2 getNormalized() const {
        float l = length();
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    void normalize() { *this = getNormalized(); }
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

using Point = Vec2;

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Inclusive test, as touch areas expect.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rectangles that only touch count as intersecting, because the tests for a gap are strict:
    // one ending at x = 10 meets one starting at x = 10.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE;
    static const Color3B BLACK;
};
// Defined out here because Color3B is still incomplete inside its own body; inline lets every file
// that includes this header share one definition.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (*this) then applied after `inner`: result(p) = this(inner(p)).
    constexpr AffineTransform concat(const AffineTransform& inner) const {
        // Scaling by 2 after an inner shift of tx = 5 gives a = 2, tx = 2 * 5 = 10. The point x =
        // 1 then maps to 12, the same as shifting to 6 and doubling. Swapping the two transforms
        // gives 7 instead, so order matters.
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The upright bounds of the box (0, 0)..(size) once transformed.
    Rect boundsOf(const Size& size) const {
        const Vec2 corners[4] = {apply({0, 0}), apply({size.width, 0}), apply({0, size.height}),
                                 apply({size.width, size.height})};
        // Starts from a real corner, not from zero, so a box moved away from the origin does not
        // have the origin included in its bounds.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        // All four corners are needed, since a rotation can make any of them the extreme one. With
        // a = 0, b = 1, c = -1, d = 0, a 4 by 2 box gives x from -2 to 0 and y from 0 to 4.
        for (const Vec2& p : corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the identity is returned, which
        // callers cannot tell from a true result. The test is exact, so a tiny determinant still
        // gets inverted.
        if (det == 0.f)
            return {};
        float inv = 1.f / det;
        // For a = d = 2 and tx = 10 the determinant is 4, giving a = 0.5 and tx = -20 * 0.25 = -5.
        // The point x = 3 maps to 16, and back to 8 - 5 = 3.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

}  // namespace eng
