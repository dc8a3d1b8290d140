#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class L10nBundle;

// The floating translator's texts by key ("hotKey."), for C++ and, as a stateless singleton, for QML.
class FloatingTranslatorTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FloatingTranslatorTexts(QObject *parent = nullptr);

    [[nodiscard]] static const L10nBundle &bundle();
    [[nodiscard]] static QString string(const QString &key);

    Q_INVOKABLE [[nodiscard]] QString text(const QString &key) const { return string(key); }
};

} // namespace lexo
