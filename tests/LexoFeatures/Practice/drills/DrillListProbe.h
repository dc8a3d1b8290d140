#pragma once

#include "support/VisibleItems.h"

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace lexo::test {

// A drill's item list as the user reads it. A row's delegate (the row's parent) carries the item's
// text and whether it is done (mastered) as properties; the row holds a highlight while its item is
// the current one. Lists with a mastered section show a heading and a divider too.
struct DrillListProbe {
    QQuickItem *list = nullptr;
    // Object names of a row and of its highlight.
    QString row;
    QString highlight;
    // The delegate's properties: the item's text and its done mark.
    const char *text = "";
    const char *done = "";
    // Object names of the mastered section's heading and of the divider below it; empty without one.
    QString heading;
    QString divider;

    // Top to bottom: each row's text, "~" before a struck-through (done) item and "*" after the
    // highlighted one; "|" for the heading and "--" for the divider.
    [[nodiscard]] QStringList texts() const
    {
        QList<QQuickItem *> parts = visibleBelow(list, row);
        for (const QString &name : { heading, divider }) {
            if (!name.isEmpty())
                parts.append(visibleBelow(list, name));
        }
        std::stable_sort(parts.begin(), parts.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        QStringList texts;
        for (QQuickItem *part : parts) {
            if (part->objectName() == heading) {
                texts.append(QStringLiteral("|"));
                continue;
            }
            if (part->objectName() == divider) {
                texts.append(QStringLiteral("--"));
                continue;
            }
            const QQuickItem *delegate = part->parentItem();
            QString shown = delegate->property(text).toString();
            if (delegate->property(done).toBool())
                shown.prepend(QLatin1Char('~'));
            if (!visibleBelow(part, highlight).isEmpty())
                shown.append(QLatin1Char('*'));
            texts.append(shown);
        }
        return texts;
    }

    // The first visible item named `part` in the row showing `shown`; null when none shows.
    [[nodiscard]] QQuickItem *rowPart(const QString &shown, const char *part) const
    {
        for (QQuickItem *found : visibleBelow(list, row)) {
            if (found->parentItem()->property(text).toString() == shown) {
                const QList<QQuickItem *> parts = visibleBelow(found, QString::fromLatin1(part));
                return parts.isEmpty() ? nullptr : parts.first();
            }
        }
        return nullptr;
    }
};

} // namespace lexo::test
