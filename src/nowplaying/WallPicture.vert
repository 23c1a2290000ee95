#version 440
// The wall's picture drifted, and the shade's place along its line: both are affine over the page, so they
// are worked out at the corners and carried to each pixel by the rasteriser, not computed per pixel.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 pictureAt;
layout(location = 1) out float shadePlace;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 pageSize;
    vec2 pictureSize;
    vec2 origin;
    float drift;
    vec4 ground;
    vec2 shadeFrom;
    vec2 shadeTo;
    vec3 shadeAlphas;
};

out gl_PerVertex {
    vec4 gl_Position;
};

#include "WallLook.glsl"

void main() {
    vec2 q = qt_MultiTexCoord0 * pageSize;
    pictureAt = (origin + (q - origin) / drift) / pictureSize;
    shadePlace = shadeAlong(q, shadeFrom, shadeTo);
    gl_Position = qt_Matrix * qt_Vertex;
}
