#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Glass surfaces by role; each role reads its variant token ("regular" or "clear").
class LexoGlassRole : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Role { floating, dock, control, keycap, island };
    Q_ENUM(Role)

    using QObject::QObject;

    // "regular" or "clear".
    Q_INVOKABLE static QString variant(lexo::LexoGlassRole::Role role);
    Q_INVOKABLE static bool isClear(lexo::LexoGlassRole::Role role) { return variant(role) == u"clear"; }
    // The role of a case name ("dock"), so QML names roles in words; an unknown name is floating.
    Q_INVOKABLE static lexo::LexoGlassRole::Role roleNamed(const QString &name);
    // The glass's fill for `role`: translucent white ("clear") or paper ("regular"), tinted with
    // `tint` at a third of its opacity (as Qt.tint does); a transparent tint leaves it plain.
    Q_INVOKABLE static QColor fill(lexo::LexoGlassRole::Role role, const QColor &tint);
    // The colour of the glass's one-point edge for `role`.
    Q_INVOKABLE static QColor edge(lexo::LexoGlassRole::Role role);
};

} // namespace lexo
