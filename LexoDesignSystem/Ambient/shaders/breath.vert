#version 440
// Places a fine grid through the nine mesh points: quadratic interpolation in both directions, so
// the grid passes through every point and bends smoothly between them.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 meshCoord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float width;
    float height;
    vec2 p0; vec2 p1; vec2 p2;
    vec2 p3; vec2 p4; vec2 p5;
    vec2 p6; vec2 p7; vec2 p8;
    vec4 c0; vec4 c1; vec4 c2;
    vec4 c3; vec4 c4; vec4 c5;
    vec4 c6; vec4 c7; vec4 c8;
};

// Weights of the nodes at 0, 0.5 and 1 for a parameter s.
vec3 quadratic(float s)
{
    return vec3(2.0 * (s - 0.5) * (s - 1.0), -4.0 * s * (s - 1.0), 2.0 * s * (s - 0.5));
}

void main()
{
    meshCoord = qt_MultiTexCoord0;
    vec3 wu = quadratic(qt_MultiTexCoord0.x);
    vec3 wv = quadratic(qt_MultiTexCoord0.y);
    vec2 top = wu.x * p0 + wu.y * p1 + wu.z * p2;
    vec2 middle = wu.x * p3 + wu.y * p4 + wu.z * p5;
    vec2 bottom = wu.x * p6 + wu.y * p7 + wu.z * p8;
    vec2 unit = wv.x * top + wv.y * middle + wv.z * bottom;
    gl_Position = qt_Matrix * vec4(unit * vec2(width, height), 0.0, 1.0);
}
