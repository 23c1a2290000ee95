#version 440
// One pass of a Gaussian blur along `texel` (one texel of the source in the pass's direction), of deviation
// `sigma` texels (at most 5: the taps reach three deviations), then the colours made more saturated by
// `saturation` (0 leaves them). Two passes, across and down, blur both ways.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;
    float sigma;
    float saturation;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    float s = clamp(sigma, 0.5, 5.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -15; i <= 15; ++i) {
        float w = exp(-0.5 * float(i * i) / (s * s));
        sum += texture(source, qt_TexCoord0 + texel * float(i)) * w;
        total += w;
    }
    vec4 c = sum / total;
    // Premultiplied: the grey and the result stay within the pixel's coverage.
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = clamp(mix(vec3(grey), c.rgb, 1.0 + saturation), vec3(0.0), vec3(c.a));
    fragColor = c * qt_Opacity;
}
