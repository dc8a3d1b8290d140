/*
 * Gives QML and C++ one fixed version string, through a singleton's constant property and a static
 * getter needing no instance.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The design system's identity.
class LexoDesignSystem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QString version() { return QStringLiteral("0.2.0-phase-2"); }
};

} // namespace lexo
