#include "LexoFeatures/Practice/keyboard/KeyCapFill.h"

#include "LexoDesignSystem/tokens/LexoColor.h"

namespace lexo {

namespace {

QColor keyCapFillWithAlpha(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

KeyCapFill KeyCapFill::of(const KeyCap &cap, bool isNext, bool isShiftHint)
{
    // The arrow cluster is never a target and never takes a mark.
    if (cap.face.kind == KeyCap::Face::Kind::arrows)
        return {};
    if (isNext)
        return { true, LexoColor::primary() };
    if (isShiftHint)
        return { false, keyCapFillWithAlpha(LexoColor::primary(), 0.45) };
    if (cap.kind == KeyCap::Kind::system)
        return {};
    return { false, keyCapFillWithAlpha(FingerInfo::tint(cap.finger), cap.isHomeKey() ? 0.22 : 0.10) };
}

} // namespace lexo
