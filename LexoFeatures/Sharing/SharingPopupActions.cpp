/*
 * Turns the stored list of shared items into a QR text, a mail link and clipboard text, with one
 * change signal refreshing both derived properties whenever setItems() brings a different list.
 */
#include "LexoFeatures/Sharing/SharingPopupActions.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>

namespace lexo {

SharingPopupActions::SharingPopupActions(QObject *parent)
    : QObject(parent)
{
}

QString SharingPopupActions::qrContent(const QStringList &items)
{
    return items.isEmpty() ? QString() : items.constLast();
}

QUrl SharingPopupActions::mailUrl(const QStringList &items)
{
    // Encoding the body before the link is built keeps characters such as "&" and "#" inside it:
    // "a&b" and "c" become "a%26b%0Ac".
    const QByteArray body = QUrl::toPercentEncoding(items.join(u'\n'));
    return QUrl(QString(QStringLiteral("mailto:?body=") + QString::fromLatin1(body)), QUrl::StrictMode);
}

void SharingPopupActions::setItems(const QStringList &items)
{
    if (items == m_items)
        return;
    m_items = items;
    Q_EMIT itemsChanged();
}

void SharingPopupActions::copyAll() const
{
    QGuiApplication::clipboard()->setText(m_items.join(u'\n'));
}

void SharingPopupActions::sendMail() const
{
    QDesktopServices::openUrl(mailUrl());
}

QPointF SharingPopupActions::pointerIn(QQuickItem *item) const
{
    if (!item)
        return {};
    return item->mapFromGlobal(QPointF(QCursor::pos()));
}

} // namespace lexo
