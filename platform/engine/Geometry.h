// Plain value types for 2-D geometry: vectors, sizes, rectangles, colours and affine transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Small structs of floats and bytes that are copied by value and own nothing. Rect is built from a
// Vec2 and a Size, and Affine maps points and rectangles from one space to another. Transforms
// chain by multiplication, inverse() leads back, and applyToRect() reduces a turned shape to an
// upright box, which coversFrame() then compares with the frame. Equality throughout is exact,
// member by member, with no tolerance.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr Vec2 midpoint(Vec2 o) const { return {(x + o.x) / 2, (y + o.y) / 2}; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the corner with the smallest coordinates only while the size is not negative;
// nothing here normalises it.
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
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // Edges included.
    constexpr bool contains(Vec2 p) const {
        // Two rectangles sharing an edge both contain a point on it, and an empty one still
        // contains its origin.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

// Callers fill this by position, as in {0, 0, 0, 160}, so the member order matters. The default is
// opaque white.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    // The defaults form the identity, which identity() and the fallback in inverse() rely on.
    // Brace lists depend on this order.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    constexpr bool operator==(const Affine&) const = default;
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees (the engine's convention, with y pointing up).
    static Affine rotationCw(float degrees) {
        // Negated because the matrix below turns counter-clockwise when y points up. With 90
        // degrees, (1, 0) lands on about (0, -1).
        const float r = -degrees * 0.017453292519943295f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o): apply o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // Order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), the reverse
        // order to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        const float det = a * d - b * c;
        // A transform flattened by a zero scale cannot be undone; the identity comes back instead
        // of a division by zero.
        if (det == 0) return {};
        const float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // True when the rectangle (0, 0)-(size) lands axis-aligned over all of (0, 0)-(frame).
    bool coversFrame(Size size, Size frame) const {
        // A turned rectangle's bounding box is larger than the rectangle, so the test below would
        // claim too much. Even quarter turns are refused; mirroring passes.
        if (b != 0 || c != 0) return false;
        const Rect box = applyToRect({0, 0, size.width, size.height});
        return box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= frame.width && box.maxY() >= frame.height;
    }
    // Axis-aligned bounding box of a rectangle under this transform.
    Rect applyToRect(const Rect& r) const {
        // All four corners are needed, since turning or mirroring changes which is lowest:
        // scaling(-1, 1) takes {0, 0, 10, 5} to {-10, 0, 10, 5}.
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::fmin(x0, q.x);
            x1 = std::fmax(x1, q.x);
            y0 = std::fmin(y0, q.y);
            y1 = std::fmax(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace engine
