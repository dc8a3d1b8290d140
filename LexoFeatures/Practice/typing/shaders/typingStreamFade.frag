#version 440
// One row of the typing stream where it crosses an edge of the view: the view fades in linearly
// over its top `fadeTop` pixels (0 while it has not scrolled) and out over its bottom `fadeBottom`,
// so what lies behind shows through. The row's top lies `rowTop` pixels below the view's, it is
// `rowHeight` high, the view `viewHeight`.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float rowTop;
    float rowHeight;
    float viewHeight;
    float fadeTop;
    float fadeBottom;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float y = rowTop + qt_TexCoord0.y * rowHeight;
    float keep = (fadeTop > 0.0 ? clamp(y / fadeTop, 0.0, 1.0) : 1.0) * clamp((viewHeight - y) / max(fadeBottom, 0.0001), 0.0, 1.0);
    // Premultiplied colour: every channel scales with the coverage.
    fragColor = texture(source, qt_TexCoord0) * keep * qt_Opacity;
}
