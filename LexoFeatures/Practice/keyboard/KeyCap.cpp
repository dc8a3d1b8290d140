/*
 * Builds letter keys and derives from a key's id where its legend sits and how its two languages
 * are laid out; an id that no branch names gets the centred, stacked defaults.
 */
#include "LexoFeatures/Practice/keyboard/KeyCap.h"

namespace lexo {

KeyCap KeyCap::letter(QChar letter, Finger finger)
{
    // Either case of a letter gives the same key: 'a' and 'A' both yield id "key_a", face "A",
    // base 'a' and shifted 'A'.
    const QChar lower = letter.toLower();
    const QChar upper = letter.toUpper();
    return KeyCap { QString(u"key_" + QString(lower)), Kind::character, Face::letter(QString(upper)), lower, upper, 1,
        finger };
}

KeyCap::LegendAlignment KeyCap::legendAlignment() const
{
    if (id == u"tab" || id == u"caps" || id == u"shiftL")
        return LegendAlignment::leading;
    if (id == u"backspace" || id == u"enter" || id == u"shiftR")
        return LegendAlignment::trailing;
    return LegendAlignment::center;
}

KeyCap::LegendArrangement KeyCap::legendArrangement() const
{
    if (id == u"lbracket" || id == u"rbracket" || id == u"period")
        return LegendArrangement::pairCentered;
    if (id == u"key_semicolon" || id == u"quote" || id == u"slash")
        return LegendArrangement::englishOnly;
    if (id == u"comma")
        return LegendArrangement::pairLeading;
    if (id == u"backslash")
        return LegendArrangement::pairTrailing;
    return LegendArrangement::stacked;
}

bool KeyCap::isHomeKey() const
{
    return id == FingerInfo::homeKeyID(finger);
}

} // namespace lexo
