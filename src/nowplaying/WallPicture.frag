#version 440
// The washed wall as the page shows it, in one pass: the picture drifted (scaled by `drift` about `origin`),
// laid on the page's ground and darkened in the lower left by the shade that carries the song block. The
// result is opaque, so nothing under it is drawn. Where the picture is read and where a pixel lies along
// the shade's line come from the vertex shader (WallPicture.vert).
layout(location = 0) in vec2 pictureAt;
layout(location = 1) in float shadeAt;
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
    // Below a wall shorter than the page (a tall, narrow window) lies the bare ground.
    vec2 inside = step(vec2(0.0), pictureAt) * step(pictureAt, vec2(1.0));
    vec4 c = texture(picture, pictureAt) * (inside.x * inside.y);
    vec3 col = c.rgb + ground.rgb * (1.0 - c.a);
    float t = clamp(shadeAt, 0.0, 1.0) * 2.0;
    float a = t < 1.0 ? mix(shadeAlphas.x, shadeAlphas.y, t) : mix(shadeAlphas.y, shadeAlphas.z, t - 1.0);
    fragColor = vec4(col * (1.0 - a), 1.0) * qt_Opacity;
}
