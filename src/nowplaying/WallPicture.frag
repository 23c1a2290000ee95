#version 440
// The washed wall as the page shows it, in one pass: the picture drifted (scaled by `drift` about `origin`),
// laid on the page's ground and darkened in the lower left by the shade that carries the song block. The
// result is opaque, so nothing under it is drawn.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // The page's size, and the part of the wall the picture holds, from the wall's top left corner.
    vec2 pageSize;
    vec2 pictureSize;
    // The drift: a point p of the wall shows at origin + drift · (p − origin) on the page.
    vec2 origin;
    float drift;
    vec4 ground;
    // The shade along the line from `shadeFrom` to `shadeTo` (page points): `shadeAlphas.x` at its start,
    // `.y` half way, `.z` at its end and beyond, linear between; even across the line.
    vec2 shadeFrom;
    vec2 shadeTo;
    vec3 shadeAlphas;
};
layout(binding = 1) uniform sampler2D picture;

void main() {
    vec2 q = qt_TexCoord0 * pageSize;
    vec2 p = origin + (q - origin) / drift;
    vec4 c = texture(picture, p / pictureSize);
    vec3 col = c.rgb + ground.rgb * (1.0 - c.a);

    vec2 line = shadeTo - shadeFrom;
    float t = clamp(dot(q - shadeFrom, line) / max(dot(line, line), 1e-6), 0.0, 1.0);
    float a = t < 0.5 ? mix(shadeAlphas.x, shadeAlphas.y, t * 2.0) : mix(shadeAlphas.y, shadeAlphas.z, t * 2.0 - 1.0);
    fragColor = vec4(col * (1.0 - a), 1.0) * qt_Opacity;
}
