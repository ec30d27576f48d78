#pragma once
// Texture coordinates of a picture's four corners (top-left, bottom-left,
// top-right, bottom-right of the upright picture) for a rectangle in texture pixels.
#include "engine/base/Types.h"

namespace eng {

// `rect.size` is the upright size; a rotated picture is stored turned 90 degrees
// clockwise, so it covers (height x width) texels and its top-left corner sits at
// the stored block's top-right. Without a texture size the uvs stay in pixels.
inline void computeCornerUVs(const Rect& rect, bool rotated, float textureWidth, float textureHeight,
                             float u[4], float v[4]) {
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;
    if (rotated) {
        u[0] = x + h, v[0] = y;      // TL
        u[1] = x, v[1] = y;          // BL
        u[2] = x + h, v[2] = y + w;  // TR
        u[3] = x, v[3] = y + w;      // BR
    } else {
        u[0] = x, v[0] = y;
        u[1] = x, v[1] = y + h;
        u[2] = x + w, v[2] = y;
        u[3] = x + w, v[3] = y + h;
    }
    const float su = textureWidth > 0.f ? 1.f / textureWidth : 1.f;
    const float sv = textureHeight > 0.f ? 1.f / textureHeight : 1.f;
    for (int i = 0; i < 4; ++i) {
        u[i] *= su;
        v[i] *= sv;
    }
}

}  // namespace eng
