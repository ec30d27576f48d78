#include "engine/backend/sdl/SdlCopyQuad.h"

#include <cmath>

namespace eng::sdl {

namespace {

constexpr double kRadToDeg = 57.29577951308232;
// A corner may sit this far (in pixels) from where the copy would put it.
constexpr float kPositionTolerance = 0.01f;
// Texel edges must be whole to this much.
constexpr float kTexelTolerance = 1e-3f;

bool sameColor(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Rounds a texel coordinate to a whole number, or fails.
bool wholeTexel(float t, int& out) {
    float r = std::round(t);
    if (std::fabs(t - r) > kTexelTolerance)
        return false;
    out = int(r);
    return true;
}

// Angles within a hair of a quarter turn become exact, so the software
// renderer can take its fast path for them.
double snapAngle(double degrees) {
    double quarter = std::round(degrees / 90.0) * 90.0;
    if (std::fabs(degrees - quarter) < 1e-3)
        degrees = quarter;
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees;
}

}  // namespace

bool quadAsCopy(const Quad& quad, int textureWidth, int textureHeight, CopyQuad& out) {
    const Vertex& tl = quad.v[0];
    const Vertex& bl = quad.v[1];
    const Vertex& tr = quad.v[2];
    const Vertex& br = quad.v[3];
    if (!sameColor(tl, bl) || !sameColor(tl, tr) || !sameColor(tl, br))
        return false;

    // The picture must be an upright texel rectangle.
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v)
        return false;
    int sx0, sx1, sy0, sy1;
    if (!wholeTexel(tl.u * float(textureWidth), sx0) || !wholeTexel(tr.u * float(textureWidth), sx1) ||
        !wholeTexel(tl.v * float(textureHeight), sy0) || !wholeTexel(bl.v * float(textureHeight), sy1)) {
        return false;
    }
    if (sx0 == sx1 || sy0 == sy1)
        return false;
    bool uvFlipH = sx1 < sx0;
    bool uvFlipV = sy1 < sy0;

    // Picture axes on screen: e1 along its top edge, e2 down its left edge.
    const float e1x = tr.x - tl.x, e1y = tr.y - tl.y;
    const float e2x = bl.x - tl.x, e2y = bl.y - tl.y;
    if (std::fabs(tl.x + e1x + e2x - br.x) > kPositionTolerance ||
        std::fabs(tl.y + e1y + e2y - br.y) > kPositionTolerance) {
        return false;
    }
    const float w = std::sqrt(e1x * e1x + e1y * e1y);
    const float h = std::sqrt(e2x * e2x + e2y * e2y);
    if (w <= 0.f || h <= 0.f)
        return false;
    // Perpendicular edges; the test is on the far corner's drift, in pixels.
    const float dot = e1x * e2x + e1y * e2y;
    if (std::fabs(dot) / std::fmax(w, h) > kPositionTolerance)
        return false;

    const float cross = e1x * e2y - e1y * e2x;
    bool mirrored = cross < 0.f;
    double angle;
    if (!mirrored) {
        // y points down, so a positive atan2 turns clockwise on screen, as the copy does.
        angle = std::atan2(double(e1y), double(e1x)) * kRadToDeg;
    } else {
        // Mirrored left to right: the top edge runs against the turned x axis, so
        // take the turn from the left edge, which the mirror leaves alone.
        angle = std::atan2(double(-e2x), double(e2y)) * kRadToDeg;
    }

    out.src = SDL_Rect{uvFlipH ? sx1 : sx0, uvFlipV ? sy1 : sy0, std::abs(sx1 - sx0), std::abs(sy1 - sy0)};
    const float cx = (tl.x + br.x) * 0.5f;
    const float cy = (tl.y + br.y) * 0.5f;
    out.dst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
    out.angle = snapAngle(angle);
    int flip = SDL_FLIP_NONE;
    if (mirrored != uvFlipH)
        flip |= SDL_FLIP_HORIZONTAL;
    if (uvFlipV)
        flip |= SDL_FLIP_VERTICAL;
    out.flip = SDL_RendererFlip(flip);
    out.color = SDL_Color{tl.r, tl.g, tl.b, tl.a};
    return true;
}

}  // namespace eng::sdl
