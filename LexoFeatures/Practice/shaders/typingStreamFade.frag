#version 440
// The typing stream's edges: the column fades in linearly over `fadeTop` (a fraction of the height,
// 0 while it has not scrolled) and out over `fadeBottom` at the foot, so what lies behind shows through.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeTop;
    float fadeBottom;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float y = qt_TexCoord0.y;
    float keep = (fadeTop > 0.0 ? clamp(y / fadeTop, 0.0, 1.0) : 1.0) * clamp((1.0 - y) / max(fadeBottom, 0.0001), 0.0, 1.0);
    // Premultiplied colour: every channel scales with the coverage.
    fragColor = texture(source, qt_TexCoord0) * keep * qt_Opacity;
}
