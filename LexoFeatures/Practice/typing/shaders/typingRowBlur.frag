#version 440
// A Gaussian blur of a typing row's layer: standard deviation `deviation` pixels, taps out to
// ⌈3 × deviation⌉ pixels each way (at most 8). `pixel` is one pixel in texture coordinates.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float deviation;
    vec2 pixel;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    int radius = min(int(ceil(3.0 * deviation)), 8);
    float twoSigmaSquared = 2.0 * max(deviation, 0.01) * max(deviation, 0.01);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int dy = -8; dy <= 8; ++dy) {
        if (abs(dy) > radius)
            continue;
        for (int dx = -8; dx <= 8; ++dx) {
            if (abs(dx) > radius)
                continue;
            float weight = exp(-float(dx * dx + dy * dy) / twoSigmaSquared);
            sum += texture(source, qt_TexCoord0 + vec2(float(dx), float(dy)) * pixel) * weight;
            total += weight;
        }
    }
    fragColor = sum / total * qt_Opacity;
}
