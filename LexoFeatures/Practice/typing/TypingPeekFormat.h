#pragma once

#include "LexoFeatures/Practice/drills/PracticeItem.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// What the typing drill's peek shows of the item being typed: its Chinese translation, then for a
// long item (a sentence, or more than three words) the word under the cursor with its IPA in the
// chosen accent; for a shorter item with its library word the pronunciation label; else the speak
// button alone (`face`: longItem, label or speak; none without a current item).
class TypingPeekFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::PracticeViewModel *practice READ practice WRITE setPractice NOTIFY inputsChanged)
    // The accent stored for speech ("en-US", "en-GB" …).
    Q_PROPERTY(QString accentRaw READ accentRaw WRITE setAccentRaw NOTIFY inputsChanged)

    Q_PROPERTY(Face face READ face NOTIFY shownChanged)
    Q_PROPERTY(QString translation READ translation NOTIFY shownChanged)
    // The word under the cursor; empty when there is no chip.
    Q_PROPERTY(QString chipWord READ chipWord NOTIFY shownChanged)
    // Its IPA in the accent; empty when it has none.
    Q_PROPERTY(QString chipIPA READ chipIPA NOTIFY shownChanged)

public:
    // What the peek shows besides the translation; QML reads it by name (`TypingPeekFormat.Face.label`).
    enum class Face { none, longItem, label, speak };
    Q_ENUM(Face)

    struct Chip {
        QString word;
        QString ipa;
        friend bool operator==(const Chip &, const Chip &) = default;
    };

    explicit TypingPeekFormat(QObject *parent = nullptr);

    // A sentence by its content type (exactly "SENTENCE"), or more than three words.
    [[nodiscard]] static bool isLong(const PracticeItem &item);
    // The chip of the word at `wordIndex` among the source's sentence tokens; none without the index,
    // the source, its tokens, or a token at that index.
    [[nodiscard]] static std::optional<Chip> chipFor(
        const PracticeItem &item, std::optional<qsizetype> wordIndex, const QString &accentRaw);
    [[nodiscard]] static Face faceFor(const std::optional<PracticeItem> &item);

    [[nodiscard]] PracticeViewModel *practice() const { return m_practice; }
    void setPractice(PracticeViewModel *practice);
    [[nodiscard]] const QString &accentRaw() const { return m_accentRaw; }
    void setAccentRaw(const QString &accentRaw);

    [[nodiscard]] Face face() const { return m_face; }
    [[nodiscard]] const QString &translation() const { return m_translation; }
    [[nodiscard]] const QString &chipWord() const { return m_chip.word; }
    [[nodiscard]] const QString &chipIPA() const { return m_chip.ipa; }

Q_SIGNALS:
    void inputsChanged();
    void shownChanged();

private:
    void recompute();

    QPointer<PracticeViewModel> m_practice;
    QMetaObject::Connection m_itemConnection;
    QMetaObject::Connection m_streamConnection;
    QString m_accentRaw = QStringLiteral("en-US");
    Face m_face = Face::none;
    QString m_translation;
    Chip m_chip;
};

} // namespace lexo
