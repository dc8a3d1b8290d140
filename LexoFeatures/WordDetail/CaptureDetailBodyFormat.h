#pragma once

#include "LexoFeatures/WordDetail/CaptureDetail.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What the detail card body shows of a detail: its visible sections for the content type, its
// extension entries with their labels and markdown lines, and whether it is empty (for the
// skeleton).
class CaptureDetailBodyFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A CaptureDetail; anything else reads as the empty detail.
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY inputChanged)
    // "WORD", "PHRASE" or "SENTENCE"; anything else reads as "WORD".
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType NOTIFY inputChanged)
    // See DetailSections::rows.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY inputChanged)
    // [{label, isUser, lines: [{isBullet, html}]}]: each line as rich text with its runs escaped.
    Q_PROPERTY(QVariantList extensions READ extensions NOTIFY inputChanged)
    Q_PROPERTY(QString extensionSectionLabel READ extensionSectionLabel CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY inputChanged)

public:
    explicit CaptureDetailBodyFormat(QObject *parent = nullptr);

    [[nodiscard]] QVariant detail() const { return QVariant::fromValue(m_detail); }
    void setDetail(const QVariant &detail);
    [[nodiscard]] const QString &contentType() const { return m_contentType; }
    void setContentType(const QString &contentType);

    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] QVariantList extensions() const;
    [[nodiscard]] static QString extensionSectionLabel();
    [[nodiscard]] bool isEmpty() const { return m_detail.isEmpty(); }

    // An extension's display label: its own label, else the known title of its key, else the key.
    [[nodiscard]] static QString extensionLabel(const V3Extension &extension);

Q_SIGNALS:
    void inputChanged();

private:
    CaptureDetail m_detail;
    QString m_contentType = QStringLiteral("WORD");
};

} // namespace lexo
