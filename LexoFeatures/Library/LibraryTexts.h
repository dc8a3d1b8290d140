#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// The library's texts by key for QML: `string(key)`, and `format(key, args)` whose arguments are
// put in one pass, so a "%2" inside an argument stays as typed.
class LibraryTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    [[nodiscard]] Q_INVOKABLE static QString string(const QString &key);
    [[nodiscard]] Q_INVOKABLE static QString format(const QString &key, const QStringList &arguments);
};

} // namespace lexo
