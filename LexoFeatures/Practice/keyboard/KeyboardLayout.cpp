/*
 * Describes one fixed keyboard as rows of key caps and answers lookups on it: which key and Shift
 * type a character, which fingers press them and where a key's centre lies. The rows are built on
 * first use and the character index is derived from them, so the key tables below are the single
 * source for all lookups. Characters are found through the hash, key ids by walking the rows. The
 * target found for a character carries the key ids that the finger and centre lookups take.
 */
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

namespace lexo {

namespace {

using LayoutFace = KeyCap::Face;

KeyCap layoutLegendKey(const char16_t *id, KeyCap::Legend legend, char16_t base, char16_t shift, Finger finger)
{
    // The index is built from base and shift alone and the legend takes no part in it, so the two
    // have to be kept in step by hand. The 4 key has a yen sign in its legend, yet its shifted
    // character is '$'.
    return KeyCap { QString::fromUtf16(id), KeyCap::Kind::character, LayoutFace::legendOf(std::move(legend)),
        QChar(base), QChar(shift), 1, finger };
}

KeyCap layoutSystemKey(const char16_t *id, LayoutFace face, double width, Finger finger)
{
    // Without a base or shift character the key never enters the character index, but it can still
    // be found by its id, as the Shift keys are.
    return KeyCap { QString::fromUtf16(id), KeyCap::Kind::system, std::move(face), std::nullopt, std::nullopt, width,
        finger };
}

std::optional<QString> layoutText(const char16_t *text)
{
    // An empty slot becomes no value rather than an empty text, so the two stay distinct in the
    // legend.
    if (!text)
        return std::nullopt;
    return QString::fromUtf16(text);
}

// shiftCN, shiftEN, baseCN, baseEN; null for an empty slot.
KeyCap::Legend layoutLegend(
    const char16_t *shiftCN, const char16_t *shiftEN, const char16_t *baseCN, const char16_t *baseEN)
{
    return { layoutText(shiftCN), layoutText(shiftEN), layoutText(baseCN), layoutText(baseEN) };
}

QList<KeyCap> layoutLetters(std::initializer_list<std::pair<char16_t, Finger>> letters)
{
    QList<KeyCap> keys;
    for (const auto &[letter, finger] : letters)
        keys.append(KeyCap::letter(QChar(letter), finger));
    return keys;
}

QList<QList<KeyCap>> buildLayoutRows()
{
    using F = Finger;
    // The widths of each row have to add up to 14.5 units: here thirteen keys of 1 and a backspace
    // of 1.5.
    QList<KeyCap> numbers {
        layoutLegendKey(u"backtick", layoutLegend(nullptr, u"~", u"\u00B7", u"`"), u'`', u'~', F::leftPinky),
        layoutLegendKey(u"key_1", layoutLegend(nullptr, u"!", nullptr, u"1"), u'1', u'!', F::leftPinky),
        layoutLegendKey(u"key_2", layoutLegend(nullptr, u"@", nullptr, u"2"), u'2', u'@', F::leftRing),
        layoutLegendKey(u"key_3", layoutLegend(nullptr, u"#", nullptr, u"3"), u'3', u'#', F::leftMiddle),
        layoutLegendKey(u"key_4", layoutLegend(u"\u00A5", u"$", nullptr, u"4"), u'4', u'$', F::leftIndex),
        layoutLegendKey(u"key_5", layoutLegend(nullptr, u"%", nullptr, u"5"), u'5', u'%', F::leftIndex),
        layoutLegendKey(u"key_6", layoutLegend(u"\u2026\u2026", u"^", nullptr, u"6"), u'6', u'^', F::rightIndex),
        layoutLegendKey(u"key_7", layoutLegend(nullptr, u"&", nullptr, u"7"), u'7', u'&', F::rightIndex),
        layoutLegendKey(u"key_8", layoutLegend(nullptr, u"*", nullptr, u"8"), u'8', u'*', F::rightMiddle),
        layoutLegendKey(u"key_9", layoutLegend(nullptr, u"(", nullptr, u"9"), u'9', u'(', F::rightRing),
        layoutLegendKey(u"key_0", layoutLegend(nullptr, u")", nullptr, u"0"), u'0', u')', F::rightPinky),
        layoutLegendKey(u"minus", layoutLegend(nullptr, u"_", nullptr, u"-"), u'-', u'_', F::rightPinky),
        layoutLegendKey(u"equal", layoutLegend(nullptr, u"+", nullptr, u"="), u'=', u'+', F::rightPinky),
        layoutSystemKey(u"backspace", LayoutFace::symbol(QStringLiteral("\u232B")), 1.5, F::rightPinky),
    };

    QList<KeyCap> top { layoutSystemKey(u"tab", LayoutFace::symbol(QStringLiteral("\u21E5")), 1.5, F::leftPinky) };
    top += layoutLetters({ { u'q', F::leftPinky }, { u'w', F::leftRing }, { u'e', F::leftMiddle },
        { u'r', F::leftIndex }, { u't', F::leftIndex }, { u'y', F::rightIndex }, { u'u', F::rightIndex },
        { u'i', F::rightMiddle }, { u'o', F::rightRing }, { u'p', F::rightPinky } });
    top += {
        layoutLegendKey(u"lbracket", layoutLegend(u"\u300C", u"{", u"\u3010", u"["), u'[', u'{', F::rightPinky),
        layoutLegendKey(u"rbracket", layoutLegend(u"\u300D", u"}", u"\u3011", u"]"), u']', u'}', F::rightPinky),
        layoutLegendKey(u"backslash", layoutLegend(nullptr, u"|", u"\u3001", u"\\"), u'\\', u'|', F::rightPinky),
    };

    QList<KeyCap> home { layoutSystemKey(u"caps", LayoutFace::of(LayoutFace::Kind::capsCN), 1.75, F::leftPinky) };
    home += layoutLetters({ { u'a', F::leftPinky }, { u's', F::leftRing }, { u'd', F::leftMiddle },
        { u'f', F::leftIndex }, { u'g', F::leftIndex }, { u'h', F::rightIndex }, { u'j', F::rightIndex },
        { u'k', F::rightMiddle }, { u'l', F::rightRing } });
    home += {
        layoutLegendKey(u"key_semicolon", layoutLegend(nullptr, u":", nullptr, u";"), u';', u':', F::rightPinky),
        layoutLegendKey(u"quote", layoutLegend(nullptr, u"\"", nullptr, u"'"), u'\'', u'"', F::rightPinky),
        layoutSystemKey(u"enter", LayoutFace::symbol(QStringLiteral("\u23CE")), 1.75, F::rightPinky),
    };

    // The ids shiftL and shiftR are repeated in buildLayoutIndex. If they differed, fingers()
    // would not find the Shift key and would leave its finger out.
    QList<KeyCap> bottom { layoutSystemKey(
        u"shiftL", LayoutFace::symbol(QStringLiteral("\u21E7")), 2.25, F::leftPinky) };
    bottom += layoutLetters({ { u'z', F::leftPinky }, { u'x', F::leftRing }, { u'c', F::leftMiddle },
        { u'v', F::leftIndex }, { u'b', F::leftIndex }, { u'n', F::rightIndex }, { u'm', F::rightIndex } });
    bottom += {
        layoutLegendKey(u"comma", layoutLegend(u"\u300A", u"<", nullptr, u","), u',', u'<', F::rightMiddle),
        layoutLegendKey(u"period", layoutLegend(u"\u300B", u">", u"\u3002", u"."), u'.', u'>', F::rightRing),
        layoutLegendKey(u"slash", layoutLegend(nullptr, u"?", nullptr, u"/"), u'/', u'?', F::rightPinky),
        layoutSystemKey(u"shiftR", LayoutFace::symbol(QStringLiteral("\u21E7")), 2.25, F::rightPinky),
    };

    const QString command = QStringLiteral("\u2318");
    const QString option = QStringLiteral("\u2325");
    // 1 + 1 + 1 + 1.25 + 5 + 1.25 + 1 + 3 gives 14.5 again. Space is the one key of this row with
    // a character, and as it has no shifted one it is indexed without Shift.
    QList<KeyCap> modifiers {
        layoutSystemKey(u"fn", LayoutFace::function(QStringLiteral("globe"), QStringLiteral("fn")), 1, F::leftPinky),
        layoutSystemKey(
            u"controlL", LayoutFace::modifier(QStringLiteral("\u2303"), QStringLiteral("control")), 1, F::leftPinky),
        layoutSystemKey(u"optionL", LayoutFace::modifier(option, QStringLiteral("option")), 1, F::leftRing),
        layoutSystemKey(u"commandL", LayoutFace::modifier(command, QStringLiteral("command")), 1.25, F::leftIndex),
        KeyCap { QStringLiteral("space"), KeyCap::Kind::space, LayoutFace::of(LayoutFace::Kind::blank), QChar(u' '),
            std::nullopt, 5, F::thumb },
        layoutSystemKey(u"commandR", LayoutFace::modifier(command, QStringLiteral("command")), 1.25, F::rightIndex),
        layoutSystemKey(u"optionR", LayoutFace::modifier(option, QStringLiteral("option")), 1, F::rightRing),
        layoutSystemKey(u"arrows", LayoutFace::of(LayoutFace::Kind::arrows), 3, F::rightPinky),
    };
    // The order matters to keyCenter: a row's place in this list gives y, and the widths before a
    // key in its row give x.
    return { numbers, top, home, bottom, modifiers };
}

QHash<QChar, KeyTarget> buildLayoutIndex()
{
    QHash<QChar, KeyTarget> index;
    for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
        for (const KeyCap &key : row) {
            // insert replaces an earlier entry, so a character put on two keys would belong to the
            // later one.
            if (key.baseChar)
                index.insert(*key.baseChar, KeyTarget { key.id, false, std::nullopt });
            if (key.shiftChar) {
                // Shift is pressed with the other hand.
                const QString shift
                    = FingerInfo::isLeftHand(key.finger) ? QStringLiteral("shiftR") : QStringLiteral("shiftL");
                // For example '!' on key_1, a left pinky key, is stored with shiftR, and '?' on
                // slash, a right pinky key, with shiftL.
                index.insert(*key.shiftChar, KeyTarget { key.id, true, shift });
            }
        }
    }
    return index;
}

// Walks the rows in order and returns the first match, or null for an unknown id. The pointer
// leads into the static rows, so the caller does not own it and it stays valid after the call.
const KeyCap *layoutKey(QStringView keyID)
{
    for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
        for (const KeyCap &key : row) {
            if (key.id == keyID)
                return &key;
        }
    }
    return nullptr;
}

} // namespace

const QList<QList<KeyCap>> &KeyboardLayout::rows()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const QList<QList<KeyCap>> rows = buildLayoutRows();
    return rows;
}

const QHash<QChar, KeyTarget> &KeyboardLayout::characterIndex()
{
    // Building the index calls rows(), so building the rows must never ask for the index: each
    // initialiser would then wait on the other.
    static const QHash<QChar, KeyTarget> index = buildLayoutIndex();
    return index;
}

std::optional<KeyTarget> KeyboardLayout::target(QChar character)
{
    const QHash<QChar, KeyTarget> &index = characterIndex();
    const auto found = index.constFind(character);
    if (found == index.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<KeyTarget> KeyboardLayout::target(QStringView character)
{
    // Counts UTF-16 units: an empty text, a surrogate pair or a letter followed by a combining
    // mark is refused here, before front() is read, which needs at least one unit.
    if (character.size() != 1)
        return std::nullopt;
    return target(character.front());
}

std::optional<Finger> KeyboardLayout::finger(QStringView keyID)
{
    if (const KeyCap *key = layoutKey(keyID))
        return key->finger;
    return std::nullopt;
}

QMap<Finger, QString> KeyboardLayout::fingers(const KeyTarget &target)
{
    // An unknown key gives an empty map even if the Shift key is known, so a Shift finger is never
    // returned on its own.
    const std::optional<Finger> keyFinger = finger(target.keyID);
    if (!keyFinger)
        return {};
    QMap<Finger, QString> out { { *keyFinger, target.keyID } };
    // The map holds one key per finger. Targets from the index name the Shift of the other hand,
    // so both entries survive: '!' gives the left pinky on key_1 and the right pinky on shiftR.
    if (target.needsShift && target.shiftKeyID) {
        if (const std::optional<Finger> shiftFinger = finger(*target.shiftKeyID))
            out.insert(*shiftFinger, *target.shiftKeyID);
    }
    return out;
}

std::optional<QPointF> KeyboardLayout::keyCenter(QStringView keyID, double unit)
{
    const QList<QList<KeyCap>> &all = rows();
    for (qsizetype r = 0; r < all.size(); ++r) {
        double x = 0;
        for (const KeyCap &key : all[r]) {
            // x is the key's left edge here, the sum of the widths before it. With a unit of 40,
            // backspace follows thirteen keys of width 1, so x is 520 and the centre is at 520 +
            // 30 = 550, with y at 0.5 * 40 = 20.
            if (key.id == keyID)
                return QPointF(x + key.widthUnits * unit / 2, (double(r) + 0.5) * unit);
            x += key.widthUnits * unit;
        }
    }
    return std::nullopt;
}

} // namespace lexo
