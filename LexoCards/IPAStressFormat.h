#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// A transcription as escaped rich text: from `words` ({ipa, stressed, linkAfter}) when they are
// given, otherwise from `ipa` with `stress` ({word, stressed}) applied when it has one entry per word.
class IPAStressFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ipa READ ipa WRITE setIpa NOTIFY inputChanged)
    Q_PROPERTY(QVariant stress READ stress WRITE setStress NOTIFY inputChanged)
    Q_PROPERTY(QVariant words READ words WRITE setWords NOTIFY inputChanged)
    Q_PROPERTY(QColor liaisonColor READ liaisonColor WRITE setLiaisonColor NOTIFY inputChanged)
    Q_PROPERTY(QString html READ html NOTIFY inputChanged)

public:
    explicit IPAStressFormat(QObject *parent = nullptr);

    [[nodiscard]] const QString &ipa() const { return m_ipa; }
    void setIpa(const QString &ipa);
    [[nodiscard]] const QVariant &stress() const { return m_stress; }
    void setStress(const QVariant &stress);
    [[nodiscard]] const QVariant &words() const { return m_words; }
    void setWords(const QVariant &words);
    [[nodiscard]] const QColor &liaisonColor() const { return m_liaisonColor; }
    void setLiaisonColor(const QColor &color);

    [[nodiscard]] QString html() const;

Q_SIGNALS:
    void inputChanged();

private:
    QString m_ipa;
    QVariant m_stress;
    QVariant m_words;
    QColor m_liaisonColor { QStringLiteral("#F59E0B") };
};

} // namespace lexo
