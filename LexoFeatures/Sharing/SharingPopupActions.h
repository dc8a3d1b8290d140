#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What the sharing popup does with the items of a share (its text, then its link when there is one):
// the QR code shows the last item, "复制全部" copies them one per line, "用邮件发送" opens a new mail
// whose body holds them.
class SharingPopupActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY itemsChanged)
    Q_PROPERTY(QUrl mailUrl READ mailUrl NOTIFY itemsChanged)

public:
    explicit SharingPopupActions(QObject *parent = nullptr);

    [[nodiscard]] static QString qrContent(const QStringList &items);
    // "mailto:?body=" and the items one per line, percent-encoded.
    [[nodiscard]] static QUrl mailUrl(const QStringList &items);

    [[nodiscard]] const QStringList &items() const { return m_items; }
    void setItems(const QStringList &items);
    [[nodiscard]] QString qrContent() const { return qrContent(m_items); }
    [[nodiscard]] QUrl mailUrl() const { return mailUrl(m_items); }

    Q_INVOKABLE void copyAll() const;
    Q_INVOKABLE void sendMail() const;
    // The pointer's position in `item`'s coordinates.
    Q_INVOKABLE QPointF pointerIn(QQuickItem *item) const;

Q_SIGNALS:
    void itemsChanged();

private:
    QStringList m_items;
};

} // namespace lexo
