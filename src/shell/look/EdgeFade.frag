#version 440
// The layer fading in from clear at its leading edge over the first `fadeIn` of its width, and out to clear
// at its trailing edge over the last `fadeOut`; either may be 0 (no fade there).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeIn;
    float fadeOut;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    float x = qt_TexCoord0.x;
    float a = 1.0;
    if (fadeIn > 0.0) a *= clamp(x / fadeIn, 0.0, 1.0);
    if (fadeOut > 0.0) a *= clamp((1.0 - x) / fadeOut, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * a * qt_Opacity;
}
