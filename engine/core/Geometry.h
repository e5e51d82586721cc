#pragma once
// Points, sizes, rectangles and 2D affine transforms in single precision, y up; whole-pixel
// rectangles; and the few rectangle helpers every layer needs.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    // Edges included, as touch tests expect.
    constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * o) applies o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Affine inverse() const {
        float det = a * d - b * c;
        if (det == 0)
            return identity();
        float inv = 1.0f / det;
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

// A rectangle of whole pixels, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

namespace geometry {

// The axis-aligned box around the rectangle [0, size] mapped by `m`.
inline Rect transformedBox(const Affine& m, Size size) {
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({0, size.height}),
                             m.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (Vec2 c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The smallest rectangle holding both.
inline Rect unite(Rect a, Rect b) {
    float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both; an empty one adds nothing. Edges are summed in 64 bits,
// so rectangles near the ends of int cannot overflow.
inline PixelRect unite(PixelRect a, PixelRect b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int64_t x1 = std::max(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t y1 = std::max(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    return {x0, y0, static_cast<int>(std::min<int64_t>(x1 - x0, INT32_MAX)),
            static_cast<int>(std::min<int64_t>(y1 - y0, INT32_MAX))};
}

// The overlap, or an empty rectangle.
inline PixelRect intersect(PixelRect a, PixelRect b) {
    if (a.empty() || b.empty())
        return {};
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int64_t x1 = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t y1 = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, static_cast<int>(std::min<int64_t>(x1 - x0, INT32_MAX)),
            static_cast<int>(std::min<int64_t>(y1 - y0, INT32_MAX))};
}

} // namespace geometry

} // namespace engine
