#version 440
// The shadow of a rounded rectangle, blurred by `glowRadius`: the item is the rectangle grown by
// `glowRadius` on every side. The coverage falls smoothly from whole `glowRadius` inside the rectangle's
// edge, through a half at the edge, to clear `glowRadius` outside it, as a box blur of the shape would.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 size;
    float glowRadius;
    float cornerRadius;
};

void main() {
    vec2 half_ = max(size * 0.5 - vec2(glowRadius), vec2(0.0));
    float corner = min(cornerRadius, min(half_.x, half_.y));
    vec2 q = abs(qt_TexCoord0 * size - size * 0.5) - (half_ - vec2(corner));
    // Signed distance to the rounded rectangle: negative inside.
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - corner;
    float r = max(glowRadius, 0.5);
    fragColor = color * (1.0 - smoothstep(-r, r, d)) * qt_Opacity;
}
