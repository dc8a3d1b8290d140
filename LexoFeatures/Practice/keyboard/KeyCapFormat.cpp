/*
 * Turns the keyboard layout into values QML can read: the whole layout as nested lists of plain
 * objects and, for each instance, one key with its sizes and fill. A new key id looks the cap up
 * in an index built once, then refreshes the plain object, the sizes and the fill. A new unit
 * refreshes only the sizes, and a new mark only the fill. Setters given the value they already
 * hold return at once.
 */
#include "LexoFeatures/Practice/keyboard/KeyCapFormat.h"

#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <QHash>

namespace lexo {

namespace {

QString keyCapKindName(KeyCap::Kind kind)
{
    switch (kind) {
    case KeyCap::Kind::character:
        return QStringLiteral("character");
    case KeyCap::Kind::space:
        return QStringLiteral("space");
    case KeyCap::Kind::system:
        // Leaves the switch by `break` instead of a `default`, so a compiler can still warn when a
        // case added to the enum is not handled here; the two functions below do the same.
        break;
    }
    return QStringLiteral("system");
}

QString keyCapAlignmentName(KeyCap::LegendAlignment alignment)
{
    switch (alignment) {
    case KeyCap::LegendAlignment::leading:
        return QStringLiteral("leading");
    case KeyCap::LegendAlignment::trailing:
        return QStringLiteral("trailing");
    case KeyCap::LegendAlignment::center:
        break;
    }
    return QStringLiteral("center");
}

QString keyCapArrangementName(KeyCap::LegendArrangement arrangement)
{
    using A = KeyCap::LegendArrangement;
    switch (arrangement) {
    case A::pairCentered:
        return QStringLiteral("pairCentered");
    case A::englishOnly:
        return QStringLiteral("englishOnly");
    case A::pairLeading:
        return QStringLiteral("pairLeading");
    case A::pairTrailing:
        return QStringLiteral("pairTrailing");
    case A::stacked:
        break;
    }
    return QStringLiteral("stacked");
}

void keyCapInsertLegend(QVariantMap &legend, const QString &slot, const std::optional<QString> &text)
{
    // Only a missing text leaves its slot out; one that is present but empty is still inserted.
    if (text)
        legend.insert(slot, *text);
}

const QHash<QString, KeyCap> &keyCapsByID()
{
    static const QHash<QString, KeyCap> caps = [] {
        QHash<QString, KeyCap> byID;
        for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
            for (const KeyCap &key : row) {
                // If an id occurs twice, the first key in layout order wins; a bare `insert` would
                // keep the last.
                if (!byID.contains(key.id))
                    byID.insert(key.id, key);
            }
        }
        return byID;
    }();
    return caps;
}

} // namespace

KeyCapFormat::KeyCapFormat(QObject *parent)
    : QObject(parent)
{
}

void KeyCapFormat::setKeyID(const QString &keyID)
{
    if (m_keyID == keyID)
        return;
    m_keyID = keyID;
    const auto found = keyCapsByID().constFind(keyID);
    // An unknown id falls back to a default cap, one unit wide, for the sizes, and below to an
    // empty map, which is how `updateFill` recognises it.
    m_cap = found != keyCapsByID().cend() ? *found : KeyCap {};
    m_capValue = found != keyCapsByID().cend() ? capValue(*found) : QVariantMap();
    Q_EMIT keyChanged();
    // Frame width and legend inset depend on the cap as well as on the unit, so a new key signals
    // the sizes although `m_metrics` stays the same.
    Q_EMIT metricsChanged();
    // Comes after `m_cap` and `m_capValue` are replaced, since the fill is computed from both.
    updateFill();
}

void KeyCapFormat::setUnit(double unit)
{
    // The unit has no field of its own: it is read back from the metrics, here and in `unit()`.
    if (m_metrics.unit == unit)
        return;
    m_metrics = KeyCapMetrics::forUnit(unit);
    Q_EMIT metricsChanged();
}

void KeyCapFormat::setIsNext(bool isNext)
{
    if (m_isNext == isNext)
        return;
    m_isNext = isNext;
    updateFill();
}

void KeyCapFormat::setIsShiftHint(bool isShiftHint)
{
    if (m_isShiftHint == isShiftHint)
        return;
    m_isShiftHint = isShiftHint;
    updateFill();
}

void KeyCapFormat::updateFill()
{
    // A key the layout lacks takes no mark.
    const KeyCapFill fill = m_capValue.isEmpty() ? KeyCapFill {} : KeyCapFill::of(m_cap, m_isNext, m_isShiftHint);
    if (fill == m_fill)
        return;
    m_fill = fill;
    Q_EMIT fillChanged();
}

QString KeyCapFormat::pcKeyName(const QString &keyID)
{
    // The layout's modifier ids stay; their caps read as a PC keyboard's, left to right
    // Fn, Ctrl, Super, Alt, space, Alt, Ctrl.
    static const QHash<QString, QString> names {
        { QStringLiteral("fn"), QStringLiteral("Fn") },
        { QStringLiteral("controlL"), QStringLiteral("Ctrl") },
        { QStringLiteral("optionL"), QStringLiteral("Super") },
        { QStringLiteral("commandL"), QStringLiteral("Alt") },
        { QStringLiteral("commandR"), QStringLiteral("Alt") },
        { QStringLiteral("optionR"), QStringLiteral("Ctrl") },
    };
    // An id not in the table gives an empty string, which `capValue` takes to mean that the cap
    // keeps its own text.
    return names.value(keyID);
}

QVariantMap KeyCapFormat::capValue(const KeyCap &cap)
{
    QVariantMap legend;
    keyCapInsertLegend(legend, QStringLiteral("shiftCN"), cap.face.legend.shiftCN);
    keyCapInsertLegend(legend, QStringLiteral("shiftEN"), cap.face.legend.shiftEN);
    keyCapInsertLegend(legend, QStringLiteral("baseCN"), cap.face.legend.baseCN);
    keyCapInsertLegend(legend, QStringLiteral("baseEN"), cap.face.legend.baseEN);
    // A PC name overrides the text whatever the face: `controlL` goes out as "Ctrl", while a key
    // made by `KeyCap::letter` for 'a' keeps "A".
    const QString pcName = pcKeyName(cap.id);
    // `face` goes out as a bare number that QML compares with `KeyCapFormat.Face`, so both enums
    // must list their cases in the same order.
    return {
        { QStringLiteral("id"), cap.id },
        { QStringLiteral("kind"), keyCapKindName(cap.kind) },
        { QStringLiteral("face"), int(cap.face.kind) },
        { QStringLiteral("text"), pcName.isEmpty() ? cap.face.text : pcName },
        { QStringLiteral("legend"), legend },
        { QStringLiteral("widthUnits"), cap.widthUnits },
        { QStringLiteral("alignment"), keyCapAlignmentName(cap.legendAlignment()) },
        { QStringLiteral("arrangement"), keyCapArrangementName(cap.legendArrangement()) },
    };
}

QVariantList KeyCapFormat::rows()
{
    static const QVariantList rows = [] {
        QVariantList all;
        for (const QList<KeyCap> &row : KeyboardLayout::rows()) {
            QVariantList keys;
            for (const KeyCap &key : row)
                keys.append(capValue(key));
            // The `QVariant` wrapper makes the row one nested element; appending the list itself
            // would join its keys to the outer list and lose the row boundaries.
            all.append(QVariant(keys));
        }
        return all;
    }();
    return rows;
}

} // namespace lexo
