#version 440
// A turning tile of the wall, drawn above the wall's picture. With `blank` 1, the tile's place as the wall's
// picture has it with no tile there: the wash and light over the ground, shaded where the drift puts it on
// the page; opaque, it stands in for what the wall's picture holds there. Otherwise the card (its picture,
// turned as a whole by the item's transform) made grey, washed, lit and shaded as the wall's picture is,
// over whatever lies under it, or with `blank` 2 over the bare place, opaque. The wash and shade are taken where the point of the card lies at rest: the
// same as the wall's picture facing the viewer, and near enough while the card swings.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float blank;
    vec4 washFrom;
    vec4 washTo;
    float washOpacity;
    vec4 light;
    float lightOpacity;
    float lightRadius;
    // The whole wall's size in points, and the tile's place in it: from `offset`, `extent` large.
    vec2 wallSize;
    vec2 offset;
    vec2 extent;
    // The drift, the ground and the shade, as the wall's picture has them (see WallPicture.frag).
    vec2 origin;
    float drift;
    vec4 ground;
    vec2 shadeFrom;
    vec2 shadeTo;
    vec3 shadeAlphas;
    // The part of `face` the card shows: from (x, y), (z, w) large, in the texture's 0 to 1 measure.
    vec4 faceRect;
    // The face's texture in pixels.
    vec2 faceSize;
};
layout(binding = 1) uniform sampler2D face;

#include "WallLook.glsl"

// The wall's grey, wash and light for the premultiplied colour `p` at the wall point `px`.
vec4 tinted(vec4 p, vec2 px) {
    return tinted(p, px, wallSize, washFrom, washTo, washOpacity, light, lightOpacity, lightRadius);
}

// The face at `uv`, filtered linearly whatever filtering its texture asks for: a placeholder's texture asks
// for none, and magnified by the drift it would show its pixels as blocks where the wall's picture shows them
// smooth. Read at the four nearest texel centres, where either filtering gives the texel itself.
vec4 faceAt(vec2 uv) {
    vec2 at = uv * faceSize - 0.5;
    vec2 f = fract(at);
    vec2 i = floor(at) + 0.5;
    vec4 a = texture(face, i / faceSize);
    vec4 b = texture(face, (i + vec2(1.0, 0.0)) / faceSize);
    vec4 c = texture(face, (i + vec2(0.0, 1.0)) / faceSize);
    vec4 d = texture(face, (i + vec2(1.0, 1.0)) / faceSize);
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
    vec2 px = offset + qt_TexCoord0 * extent;
    vec2 q = origin + drift * (px - origin);
    float shade = shadeAt(shadeAlong(q, shadeFrom, shadeTo), shadeAlphas);

    vec3 bare = vec3(0.0);
    if (blank > 0.5) {
        bare = onGround(tinted(vec4(0.0), px), ground.rgb, shade);
    }
    if (blank > 0.5 && blank < 1.5) {
        fragColor = vec4(bare, 1.0) * qt_Opacity;
        return;
    }
    vec4 p = faceAt(faceRect.xy + qt_TexCoord0 * faceRect.zw);
    vec3 card = vec3(0.0);
    if (p.a > 0.0)
        card = tinted(vec4(p.rgb / p.a, 1.0), px).rgb * (1.0 - shade);
    // Facing the viewer the card covers the tile's place: one pass draws it over the bare place, opaque.
    if (blank > 1.5)
        fragColor = vec4(card * p.a + bare * (1.0 - p.a), 1.0) * qt_Opacity;
    else
        fragColor = vec4(card, 1.0) * p.a * qt_Opacity;
}
