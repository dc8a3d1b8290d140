#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace lexo::test {

// The text item below `field` that draws its placeholder where it can be seen (shown, not fully
// transparent); null when none does.
inline QQuickItem *drawnPlaceholder(QQuickItem *field)
{
    const QString placeholder = field->property("placeholderText").toString();
    const QList<QQuickItem *> children = field->childItems();
    for (QQuickItem *child : children) {
        if (QByteArray(child->metaObject()->className()).contains("Text") && child->isVisible() && child->opacity() > 0
            && child->property("text").toString() == placeholder
            && child->property("color").value<QColor>().alpha() > 0)
            return child;
    }
    return nullptr;
}

// A field's caret: its cursor delegate (a LexoCaret); null when it has none.
inline QQuickItem *caretOf(QQuickItem *field)
{
    const QList<QQuickItem *> children = field->childItems();
    for (QQuickItem *child : children) {
        if (child->property("restAfterMs").isValid())
            return child;
    }
    return nullptr;
}

// One of a LexoCaret's timers by name: "caretBlink" (runs while it blinks) or "caretRest" (ends the
// blinking once the field has been left alone); null when it has none.
inline QObject *caretTimer(QQuickItem *caret, QStringView name)
{
    const QList<QObject *> children = caret->children();
    for (QObject *child : children) {
        if (child->objectName() == name)
            return child;
    }
    return nullptr;
}

// Where the placeholder's first character starts in the scene, as the field's own font, padding and
// alignment lay the placeholder out on one line.
inline double placeholderStartInScene(QQuickItem *field)
{
    const QFontMetricsF metrics(field->property("font").value<QFont>());
    const double advance = metrics.horizontalAdvance(field->property("placeholderText").toString());
    const double left = field->property("leftPadding").toDouble();
    const double room = field->width() - left - field->property("rightPadding").toDouble();
    const int alignment = field->property("effectiveHorizontalAlignment").toInt();
    const double offset = alignment == Qt::AlignHCenter ? (room - advance) / 2
        : alignment == Qt::AlignRight                   ? room - advance
                                                        : 0;
    return field->mapToScene(QPointF(left + offset, 0)).x();
}

} // namespace lexo::test
