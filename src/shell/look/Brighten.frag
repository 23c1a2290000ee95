#version 440
// A layer lifted toward white (a positive `amount`) or lowered toward black (a negative one) by that share,
// at each pixel's own coverage, so a rounded tile's clear corners stay clear.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float amount;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec4 c = texture(source, qt_TexCoord0);
    // Premultiplied: white at coverage a is (a, a, a).
    vec3 toward = vec3(c.a) * step(0.0, amount);
    fragColor = vec4(mix(c.rgb, toward, clamp(abs(amount), 0.0, 1.0)), c.a) * qt_Opacity;
}
