#version 440
// The wall's picture made grey, washed in two colours and lit in one pass (`tinted`, WallLook.glsl).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // The wash runs from `washFrom` at the bottom left to `washTo` at the top right.
    vec4 washFrom;
    vec4 washTo;
    float washOpacity;
    // The light at the top right corner: `light` at `lightOpacity` in the corner, clear at `lightRadius`.
    vec4 light;
    float lightOpacity;
    float lightRadius;
    // The whole picture's size in points, for the gradients' geometry, and the part of it drawn: from
    // `offset`, `extent` large.
    vec2 size;
    vec2 offset;
    vec2 extent;
};
layout(binding = 1) uniform sampler2D picture;

#include "WallLook.glsl"

void main() {
    vec4 p = texture(picture, qt_TexCoord0);
    vec2 px = offset + qt_TexCoord0 * extent;
    fragColor = tinted(p, px, size, washFrom, washTo, washOpacity, light, lightOpacity, lightRadius) * qt_Opacity;
}
