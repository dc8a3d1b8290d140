#pragma once

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexo {

// One item of the clipboard: each of its types (the platform's type name) with that type's bytes.
using PasteboardItem = QMap<QString, QByteArray>;
// The clipboard's items in order, taken before a synthetic copy and written back after it.
using PasteboardSnapshot = QList<PasteboardItem>;

// The desktop's general clipboard.
class PasteboardAccessing : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Grows whenever the contents change, whoever changed them; `changed` tells each growth.
    [[nodiscard]] virtual qint64 changeCount() const = 0;
    // Each item's types, in order; none when the clipboard is empty.
    virtual QCoro::Task<QList<QStringList>> itemTypes() = 0;
    // The bytes of one type of item `item`; none when the owner gives none.
    virtual QCoro::Task<std::optional<QByteArray>> data(int item, QString type) = 0;
    // The contents as plain text, not trimmed; none when they hold no text.
    virtual QCoro::Task<std::optional<QString>> plainText() = 0;
    virtual void clearContents() = 0;
    virtual void writeItems(const PasteboardSnapshot &items) = 0;

Q_SIGNALS:
    void changed();
};

} // namespace lexo
