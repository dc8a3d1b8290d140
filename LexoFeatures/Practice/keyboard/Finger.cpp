/*
 * Looks up a finger's colour and home key in one constant table whose row number is the
 * enumerator's value, so rows and enumerators must keep the same order and count.
 */
#include "LexoFeatures/Practice/keyboard/Finger.h"

namespace lexo::FingerInfo {

namespace {

struct FingerRow {
    float red;
    float green;
    float blue;
    const char16_t *homeKey;
};

// Indexed by Finger.
constexpr FingerRow kFingerRows[] = {
    { 0.788f, 0.541f, 0.541f, u"key_a" },
    { 0.839f, 0.659f, 0.471f, u"key_s" },
    { 0.788f, 0.753f, 0.478f, u"key_d" },
    { 0.624f, 0.753f, 0.588f, u"key_f" },
    { 0.561f, 0.749f, 0.69f, u"key_j" },
    { 0.561f, 0.69f, 0.812f, u"key_k" },
    { 0.655f, 0.604f, 0.788f, u"key_l" },
    { 0.784f, 0.584f, 0.71f, u"key_semicolon" },
    { 0.788f, 0.773f, 0.737f, u"space" },
};

} // namespace

QColor tint(Finger finger)
{
    const FingerRow &row = kFingerRows[int(finger)];
    return QColor::fromRgbF(row.red, row.green, row.blue, 1.0f);
}

QString homeKeyID(Finger finger)
{
    // Given no length, fromUtf16 reads up to the literal's terminating zero.
    return QString::fromUtf16(kFingerRows[int(finger)].homeKey);
}

} // namespace lexo::FingerInfo
