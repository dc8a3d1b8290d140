#version 440
// Blends the nine mesh colours across the grid: each quarter mixes its four corner colours with
// smoothed weights, so colour bands have no visible seams at the mesh lines.

layout(location = 0) in vec2 meshCoord;
layout(location = 0) out vec4 fragColor;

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

vec4 meshColor(int row, int column)
{
    int i = row * 3 + column;
    if (i == 0) return c0;
    if (i == 1) return c1;
    if (i == 2) return c2;
    if (i == 3) return c3;
    if (i == 4) return c4;
    if (i == 5) return c5;
    if (i == 6) return c6;
    if (i == 7) return c7;
    return c8;
}

void main()
{
    vec2 g = clamp(meshCoord, 0.0, 1.0) * 2.0;
    ivec2 cell = ivec2(min(floor(g), vec2(1.0)));
    vec2 f = smoothstep(0.0, 1.0, g - vec2(cell));
    vec4 upper = mix(meshColor(cell.y, cell.x), meshColor(cell.y, cell.x + 1), f.x);
    vec4 lower = mix(meshColor(cell.y + 1, cell.x), meshColor(cell.y + 1, cell.x + 1), f.x);
    vec4 color = mix(upper, lower, f.y);
    // Premultiplied output; the mesh as a whole is drawn at 0.8.
    float alpha = color.a * 0.8 * qt_Opacity;
    fragColor = vec4(color.rgb * alpha, alpha);
}
