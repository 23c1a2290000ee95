// The wall's look: its grey, wash and light, the ground under it and the shade over it. Every shader that
// draws the wall or a part of it takes these from here (the build pastes this file in at its `#include`
// line), so that a tile drawn on its own and the wall's picture come out of one formula. WallBake lays the
// picture on the ground and shades it the same way on the CPU.

const vec3 lumWeights = vec3(0.3, 0.59, 0.11);

float lum(vec3 c) {
    return dot(c, lumWeights);
}

// The colour `c` given the luminosity `l`, brought back into range around that luminosity.
vec3 withLum(vec3 c, float l) {
    c += l - lum(c);
    float m = lum(c);
    float lo = min(min(c.r, c.g), c.b);
    float hi = max(max(c.r, c.g), c.b);
    if (lo < 0.0) c = m + (c - m) * m / max(m - lo, 1e-5);
    if (hi > 1.0) c = m + (c - m) * (1.0 - m) / max(hi - m, 1e-5);
    return c;
}

// The premultiplied colour `p` at the point `px` of a wall `size` points large, made grey, washed and lit.
// Each step is drawn over the result of the one before as a layer of its own would be, with the pixel's
// coverage taken into account, so the gaps between the tiles take the wash as well. The wash runs from
// `washFrom` at the bottom left to `washTo` at the top right; the light lies in the top right corner,
// `light` at `lightOpacity` there and clear at `lightRadius`.
vec4 tinted(vec4 p, vec2 px, vec2 size, vec4 washFrom, vec4 washTo, float washOpacity, vec4 light,
            float lightOpacity, float lightRadius) {
    float a = p.a;
    // Grey: the picture's own luminosity (premultiplied, so a partly covered pixel stays premultiplied).
    vec3 grey = vec3(lum(p.rgb));

    // The wash, in the colour mode: its hue and saturation, the grey's luminosity.
    vec2 along = vec2(size.x, -size.y);
    float t = clamp(dot(px - vec2(0.0, size.y), along) / max(dot(along, along), 1.0), 0.0, 1.0);
    vec3 wash = mix(washFrom.rgb, washTo.rgb, t);
    vec3 greyStraight = a > 0.0 ? grey / a : vec3(0.0);
    vec3 washed = withLum(wash, lum(greyStraight));
    float s = washOpacity;
    vec3 c1 = s * (1.0 - a) * wash + s * a * washed + (1.0 - s) * grey;
    float a1 = s + a * (1.0 - s);

    // The light, in the screen mode: B + L − B·L, fading linearly from the corner to its radius.
    float g = lightOpacity * clamp(1.0 - length(px - vec2(size.x, 0.0)) / max(lightRadius, 1.0), 0.0, 1.0);
    vec3 c2 = g * (1.0 - a1) * light.rgb + g * (c1 + a1 * light.rgb - c1 * light.rgb) + (1.0 - g) * c1;
    float a2 = g + a1 * (1.0 - g);
    return vec4(c2, a2);
}

// Where the page point `q` lies along the shade's line from `from` to `to`: 0 at its start, 1 at its end,
// the same all across the line.
float shadeAlong(vec2 q, vec2 from, vec2 to) {
    vec2 line = to - from;
    return dot(q - from, line) / max(dot(line, line), 1e-6);
}

// The shade's darkness at `along`: `alphas.x` at its start, `.y` half way, `.z` at its end and beyond,
// linear between.
float shadeAt(float along, vec3 alphas) {
    float t = clamp(along, 0.0, 1.0) * 2.0;
    return t < 1.0 ? mix(alphas.x, alphas.y, t) : mix(alphas.y, alphas.z, t - 1.0);
}

// The premultiplied colour `c` laid on the ground and darkened by `shade`: opaque.
vec3 onGround(vec4 c, vec3 ground, float shade) {
    return (c.rgb + ground * (1.0 - c.a)) * (1.0 - shade);
}
