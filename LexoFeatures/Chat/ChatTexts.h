#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class L10nBundle;

// The chat tutor's texts by key ("agent."), in the one interface language, for C++ and, as a
// stateless singleton, for the chat screen's QML.
class ChatTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ChatTexts(QObject *parent = nullptr);

    [[nodiscard]] static const L10nBundle &bundle();
    [[nodiscard]] static QString string(const QString &key);

    Q_INVOKABLE [[nodiscard]] QString text(const QString &key) const { return string(key); }
};

} // namespace lexo
