#version 440
// Rain on a window pane over the blurred backdrop: beads that come and go on the glass, and drops
// that run down in columns leaving a thin wet trail. Every drop works as a small lens: it shows the
// backdrop from the opposite side of its centre, brightened at the top and shaded at the rim. The
// glass between drops carries a light mist.
//
// Uniforms, in this order: the layer's rectangle in points, time in seconds (below 3600), intensity
// (0 to 1), pulse (0 to 1), still (1 for the still frame). The backdrop is sampled at most 64
// points away.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 layerRect;
    float time;
    float intensity;
    float pulse;
    float still;
};

layout(binding = 1) uniform sampler2D source;

struct Glass {
    vec2 offset;
    float mask;
    float light;
};

float hash(vec2 p)
{
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// A drop of radius r whose centre lies at -d from the pixel (d in points).
void addDrop(inout Glass glass, vec2 d, float r, float presence)
{
    if (presence <= 0.0 || r <= 0.0)
        return;
    vec2 n = d / r;
    float len = length(n);
    float m = (1.0 - smoothstep(0.72, 1.0, len)) * presence;
    if (m <= 0.0)
        return;
    glass.offset += -n * r * 0.9 * m;
    glass.mask = max(glass.mask, m);
    glass.light += m * (1.0 - smoothstep(0.0, 0.55, length(n - vec2(-0.32, -0.42))));
    glass.light -= m * 0.25 * smoothstep(0.55, 1.0, len) * step(0.0, n.y);
}

// Beads resting on the glass, one at most per cell, each fading in and out on its own cycle.
void beads(inout Glass glass, vec2 p, float cellSize, float amount, float seed)
{
    vec2 cell = floor(p / cellSize);
    vec2 f = p - (cell + 0.5) * cellSize;
    float h1 = hash(cell + seed);
    float h2 = hash(cell + seed + 11.7);
    float h3 = hash(cell + seed + 23.1);
    vec2 centre = (vec2(h1, h2) - 0.5) * 0.3 * cellSize;
    float r = mix(0.12, 0.32, h3) * cellSize;
    float life = fract(time / mix(14.0, 30.0, h2) + h1);
    float fade = still > 0.5 ? 1.0 : smoothstep(0.0, 0.08, life) * (1.0 - smoothstep(0.85, 1.0, life));
    float present = step(h3 * 0.6 + h1 * 0.4, amount);
    vec2 d = f - centre;
    d.y *= 1.1;
    addDrop(glass, d, r, present * fade);
}

// Drops running down in columns, each followed by a trail of small beads and a wet streak.
void runs(inout Glass glass, vec2 p, float amount)
{
    const float columnWidth = 58.0;
    const float cellHeight = 300.0;
    float column = floor(p.x / columnWidth);
    float hc = hash(vec2(column, 7.7));
    float speed = mix(45.0, 120.0, hc) * (0.6 + intensity);
    float y = p.y - time * speed + hc * cellHeight * 3.0;
    float row = floor(y / cellHeight);
    vec2 id = vec2(column, row);
    float present = step(hash(id + 3.3), amount * 0.9);
    if (present <= 0.0)
        return;
    vec2 local = vec2(p.x - (column + 0.5) * columnWidth, y - (row + 0.5) * cellHeight);
    float wobble = sin(local.y * 0.045 + hc * 6.283) * 5.0 + (hash(id + 9.1) - 0.5) * columnWidth * 0.4;
    float dropY = cellHeight * 0.25;
    float r = mix(5.0, 9.0, hash(id + 1.7));
    addDrop(glass, vec2(local.x - wobble, (local.y - dropY) * 0.75), r, 1.0);

    float above = dropY - local.y;
    float trailLength = cellHeight * 0.7;
    if (above > 0.0 && above < trailLength) {
        float fadeUp = 1.0 - above / trailLength;
        const float spacing = 14.0;
        float k = floor(local.y / spacing);
        float hb = hash(id + k * 1.37);
        vec2 bead = vec2(local.x - wobble, local.y - (k + 0.5) * spacing);
        addDrop(glass, bead, r * mix(0.35, 0.55, hb) * fadeUp, step(0.35, hb) * fadeUp);
        float streak = (1.0 - smoothstep(0.0, r * 0.5, abs(local.x - wobble))) * fadeUp;
        glass.mask = max(glass.mask, streak * 0.25);
    }
}

void main()
{
    vec2 size = max(layerRect.zw, vec2(1.0));
    vec2 p = qt_TexCoord0 * size;
    Glass glass = Glass(vec2(0.0), 0.0, 0.0);
    float amount = clamp(intensity * 1.25, 0.0, 1.0);
    beads(glass, p, 22.0, amount * 0.55, 1.0);
    beads(glass, p + vec2(11.0, 7.0), 41.0, amount * 0.35, 5.0);
    runs(glass, p, amount);

    vec2 offset = clamp(glass.offset, vec2(-64.0), vec2(64.0));
    vec2 uv = clamp(qt_TexCoord0 + offset / size, vec2(0.0), vec2(1.0));
    vec3 base = texture(source, qt_TexCoord0).rgb;
    vec3 seen = texture(source, uv).rgb;
    vec3 mist = mix(base, vec3(0.97, 0.96, 0.93), 0.10 + 0.12 * intensity);
    vec3 drop = seen * 0.97 + glass.light * 0.3;
    vec3 color = mix(mist, drop, clamp(glass.mask, 0.0, 1.0));
    color += pulse * vec3(0.035, 0.03, 0.015);
    fragColor = vec4(clamp(color, 0.0, 1.0), 1.0) * qt_Opacity;
}
