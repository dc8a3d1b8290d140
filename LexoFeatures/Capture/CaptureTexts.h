#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class L10nBundle;

// The capture screen's texts by key ("capture." and "common."), in the one interface language, for
// C++ and, as a stateless singleton, for the screen's QML.
class CaptureTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CaptureTexts(QObject *parent = nullptr);

    [[nodiscard]] static const L10nBundle &bundle();
    [[nodiscard]] static QString string(const QString &key);
    [[nodiscard]] static QString formatted(const QString &key, const QStringList &arguments);

    Q_INVOKABLE [[nodiscard]] QString text(const QString &key) const { return string(key); }
    Q_INVOKABLE [[nodiscard]] QString format(const QString &key, const QString &argument) const
    {
        return formatted(key, { argument });
    }
};

} // namespace lexo
