#version 440
// The word-card strip's soft ends: its pixels fade out linearly over `edge` (a fraction of the
// width) at the leading and the trailing end, so whatever lies behind shows through unchanged.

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
    float x = qt_TexCoord0.x;
    float keep = clamp(x / edge, 0.0, 1.0) * clamp((1.0 - x) / edge, 0.0, 1.0);
    // Premultiplied colour: every channel scales with the coverage.
    fragColor = texture(source, qt_TexCoord0) * keep * qt_Opacity;
}
