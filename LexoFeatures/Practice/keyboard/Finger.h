#pragma once

#include "domain/core/RawEnum.h"

#include <QColor>
#include <QString>

#include <array>

namespace lexo {

// The nine fingers that type, left hand first; the thumb presses the space bar only.
enum class Finger { leftPinky, leftRing, leftMiddle, leftIndex, rightIndex, rightMiddle, rightRing, rightPinky, thumb };

template <> struct RawEnum<Finger> {
    static constexpr std::u16string_view name = u"Finger";
    static constexpr std::pair<Finger, std::u16string_view> cases[] = {
        { Finger::leftPinky, u"leftPinky" },
        { Finger::leftRing, u"leftRing" },
        { Finger::leftMiddle, u"leftMiddle" },
        { Finger::leftIndex, u"leftIndex" },
        { Finger::rightIndex, u"rightIndex" },
        { Finger::rightMiddle, u"rightMiddle" },
        { Finger::rightRing, u"rightRing" },
        { Finger::rightPinky, u"rightPinky" },
        { Finger::thumb, u"thumb" },
    };
};

namespace FingerInfo {

inline constexpr std::array<Finger, 9> all { Finger::leftPinky, Finger::leftRing, Finger::leftMiddle, Finger::leftIndex,
    Finger::rightIndex, Finger::rightMiddle, Finger::rightRing, Finger::rightPinky, Finger::thumb };

// The four fingers of the left hand; the thumb counts with the right hand.
[[nodiscard]] constexpr bool isLeftHand(Finger finger)
{
    return int(finger) < int(Finger::rightIndex);
}

// The finger's own colour (opaque sRGB); key caps draw it at a reduced opacity.
[[nodiscard]] QColor tint(Finger finger);
// The id of the key the finger rests on ("space" for the thumb).
[[nodiscard]] QString homeKeyID(Finger finger);

} // namespace FingerInfo

} // namespace lexo
