#version 440
// The washed wall as the page shows it, in one pass: the picture drifted (scaled by `drift` about `origin`),
// laid on the page's ground and darkened in the lower left by the shade that carries the song block. The
// result is opaque, so nothing under it is drawn. Where the picture is read and where a pixel lies along
// the shade's line come from the vertex shader (WallPicture.vert).
layout(location = 0) in vec2 pictureAt;
layout(location = 1) in float shadePlace;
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

#include "WallLook.glsl"

void main() {
    // Below a wall shorter than the page (a tall, narrow window) lies the bare ground.
    vec2 inside = step(vec2(0.0), pictureAt) * step(pictureAt, vec2(1.0));
    vec4 c = texture(picture, pictureAt) * (inside.x * inside.y);
    fragColor = vec4(onGround(c, ground.rgb, shadeAt(shadePlace, shadeAlphas)), 1.0) * qt_Opacity;
}
