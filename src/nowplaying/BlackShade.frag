#version 440
// A black shade along the line from `from` to `to` (points of the item): `alphas.x` at `from`, `alphas.y` half
// way, `alphas.z` at `to` and beyond, linear between; across the line it is even.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec2 from;
    vec2 to;
    vec3 alphas;
};

void main() {
    vec2 line = to - from;
    float t = clamp(dot(qt_TexCoord0 * size - from, line) / max(dot(line, line), 1e-6), 0.0, 1.0);
    float a = t < 0.5 ? mix(alphas.x, alphas.y, t * 2.0) : mix(alphas.y, alphas.z, t * 2.0 - 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, a) * qt_Opacity;
}
