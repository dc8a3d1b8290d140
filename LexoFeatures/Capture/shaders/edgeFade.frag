#version 440
// The capture timeline's soft edges: the list's own pixels fade out over `edge` (a fraction of the
// height) at the top and the bottom, so whatever lies behind the list shows through unchanged.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float edge;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float y = qt_TexCoord0.y;
    float keep = smoothstep(0.0, edge, y) * smoothstep(0.0, edge, 1.0 - y);
    // Premultiplied colour: every channel scales with the coverage.
    fragColor = texture(source, qt_TexCoord0) * keep * qt_Opacity;
}
