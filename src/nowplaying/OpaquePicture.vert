#version 440
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 at;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
};

out gl_PerVertex {
    vec4 gl_Position;
};

void main() {
    at = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}
