#version 440
// A soft disc filling the item: `centre` at the middle, `ring` at 0.3 of the item's width from it, clear from
// 0.5 (the item's edge) on.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 centre;
    vec4 ring;
};

void main() {
    float t = length(qt_TexCoord0 - vec2(0.5));
    vec4 c = t < 0.3 ? mix(centre, ring, t / 0.3) : mix(ring, vec4(0.0), clamp((t - 0.3) / 0.2, 0.0, 1.0));
    fragColor = c * qt_Opacity;
}
