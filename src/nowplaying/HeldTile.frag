#version 440
// A tile at rest whose picture the wall's picture does not hold yet, drawn as that picture would draw it (or
// only the texels the washed layer will hold there, for the wall's picture to take in: see `texelRect`): the
// covers' layer and the washed layer are read at the wall's texels (each kept to 8 bits, as their textures
// keep them) and filtered between them as WallPicture.frag reads the washed layer, on the ground and under
// the shade. So the tile does not change when the wall's picture comes to hold it. The item reaches past the
// tile's place by the reach of that filtering, where it blends the tile with the gap around it; opaque.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

// The same block as TurningTile.frag's, the item being the same kind.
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
    // The whole wall's size in points, and this item's place in it: from `offset`, `extent` large.
    vec2 wallSize;
    vec2 offset;
    vec2 extent;
    vec2 origin;
    float drift;
    vec4 ground;
    vec2 shadeFrom;
    vec2 shadeTo;
    vec3 shadeAlphas;
    vec4 faceRect;
    vec2 faceSize;
    // The part of the wall the wall's picture holds, in points and in its texture's pixels, and the tile's
    // own place.
    vec2 pictureSize;
    vec2 pictureTexels;
    vec4 tileRect;
    // When not empty: the washed layer's texels from (x, y), (z, w) many, to be written into the wall's
    // picture, one a pixel (unshaded, premultiplied, as that layer holds them).
    vec4 texelRect;
};
layout(binding = 1) uniform sampler2D face;

#include "WallLook.glsl"

// The wall's grey, wash and light for the premultiplied colour `p` at the wall point `px`.
vec4 tinted(vec4 p, vec2 px) {
    return tinted(p, px, wallSize, washFrom, washTo, washOpacity, light, lightOpacity, lightRadius);
}

// A value as a texture of 8 bits a channel keeps it.
vec4 kept(vec4 v) {
    return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
}

// The washed layer's texel `i` (texture pixels, clamped to its edge as its sampler is): the covers' layer
// there (the tile's picture inside its place, read as its own drawing reads it, nothing in the gap around
// it), made grey, washed and lit.
vec4 restingTexel(vec2 i) {
    i = clamp(i, vec2(0.0), pictureTexels - 1.0);
    vec2 c = (i + 0.5) * pictureSize / pictureTexels;
    vec2 in01 = (c - tileRect.xy) / tileRect.zw;
    vec4 p = vec4(0.0);
    if (all(greaterThanEqual(in01, vec2(0.0))) && all(lessThan(in01, vec2(1.0))))
        p = kept(texture(face, faceRect.xy + in01 * faceRect.zw));
    return kept(tinted(p, c));
}

void main() {
    if (texelRect.z > 0.0) {
        fragColor = restingTexel(texelRect.xy + floor(qt_TexCoord0 * texelRect.zw));
        return;
    }
    vec2 px = offset + qt_TexCoord0 * extent;
    vec2 q = origin + drift * (px - origin);
    float shade = shadeAt(shadeAlong(q, shadeFrom, shadeTo), shadeAlphas);

    // As WallPicture.frag reads the washed layer at this point, linearly between its texels.
    vec2 uv = px / pictureSize;
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    vec2 at = uv * pictureTexels - 0.5;
    vec2 f = fract(at);
    vec2 i = floor(at);
    vec4 c = mix(mix(restingTexel(i), restingTexel(i + vec2(1.0, 0.0)), f.x),
                 mix(restingTexel(i + vec2(0.0, 1.0)), restingTexel(i + vec2(1.0, 1.0)), f.x), f.y)
             * (inside.x * inside.y);
    fragColor = vec4(onGround(c, ground.rgb, shade), 1.0) * qt_Opacity;
}
