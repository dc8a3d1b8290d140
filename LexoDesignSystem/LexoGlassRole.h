#pragma once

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
};

} // namespace lexo
