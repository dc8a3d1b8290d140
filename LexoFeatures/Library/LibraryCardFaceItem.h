#pragma once

#include "LexoFeatures/Library/LibraryCardFace.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What a library word card shows, worked out once per row, as QML reads it: the face's values
// (kind, chips, frequency label, stress marks, fallback gloss) for the live parts, and every text and
// number the still face draws: the headword's style and rich text, the pronunciation capsule's badge
// and transcription in the accent chosen for speech, and the sense lines. A card binds each of its
// texts to one field here, so a row handed a new word sets each text once.
class LibraryCardFaceItem {
    Q_GADGET
    QML_VALUE_TYPE(libraryCardFace)
    // "word", "phrase" or "sentence".
    Q_PROPERTY(QString kind READ kind CONSTANT)
    // "WORD", "PHRASE" or "SENTENCE", as the word detail body names it.
    Q_PROPERTY(QString detailContentType READ detailContentType CONSTANT)
    // A list of {label, tone}.
    Q_PROPERTY(QVariantList tagChips READ tagChips CONSTANT)
    Q_PROPERTY(bool hasChips READ hasChips CONSTANT)
    // A string, or undefined.
    Q_PROPERTY(QVariant frequencyLabel READ frequencyLabel CONSTANT)
    // A list of {word, stressed}, or undefined.
    Q_PROPERTY(QVariant stress READ stress CONSTANT)
    Q_PROPERTY(QString fallbackTranslation READ fallbackTranslation CONSTANT)
    // A string, or undefined.
    Q_PROPERTY(QVariant fallbackPartOfSpeech READ fallbackPartOfSpeech CONSTANT)

    // The headword as the row's word gives it.
    Q_PROPERTY(QString headword READ headword CONSTANT)
    // The headword's style for its length; with stress marks, its words coloured as rich text.
    Q_PROPERTY(int heroFontSize READ heroFontSize CONSTANT)
    Q_PROPERTY(int heroOverhang READ heroOverhang CONSTANT)
    Q_PROPERTY(double heroTracking READ heroTracking CONSTANT)
    Q_PROPERTY(bool heroStressed READ heroStressed CONSTANT)
    Q_PROPERTY(QString heroStressedHtml READ heroStressedHtml CONSTANT)

    // The capsule shows: a transcription, or the hint that the accent has none.
    Q_PROPERTY(bool hasPronunciation READ hasPronunciation CONSTANT)
    Q_PROPERTY(bool hasTranscription READ hasTranscription CONSTANT)
    Q_PROPERTY(QString accentBadge READ accentBadge CONSTANT)
    Q_PROPERTY(QString transcriptionHtml READ transcriptionHtml CONSTANT)
    Q_PROPERTY(QString unsupportedHint READ unsupportedHint CONSTANT)

    // The senses, collapsed: one plain line, or lines of {mark, partOfSpeech, translation} and the
    // chip counting the senses left out.
    Q_PROPERTY(bool glossPlain READ glossPlain CONSTANT)
    Q_PROPERTY(QString glossPlainText READ glossPlainText CONSTANT)
    Q_PROPERTY(QVariantList senses READ senses CONSTANT)
    Q_PROPERTY(int hiddenSenseCount READ hiddenSenseCount CONSTANT)
    Q_PROPERTY(QString showMoreLabel READ showMoreLabel CONSTANT)

public:
    LibraryCardFaceItem() = default;
    LibraryCardFaceItem(const LibraryWordResponse &word, const CardTagPrefsByType &prefs, const QString &accentRaw);

    [[nodiscard]] const LibraryCardFace &face() const { return m_face; }

    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString detailContentType() const;
    [[nodiscard]] const QVariantList &tagChips() const { return m_tagChips; }
    [[nodiscard]] bool hasChips() const { return !m_tagChips.isEmpty(); }
    [[nodiscard]] QVariant frequencyLabel() const;
    [[nodiscard]] const QVariant &stress() const { return m_stress; }
    [[nodiscard]] const QString &fallbackTranslation() const { return m_face.fallbackTranslation; }
    [[nodiscard]] QVariant fallbackPartOfSpeech() const;

    [[nodiscard]] const QString &headword() const { return m_headword; }
    [[nodiscard]] int heroFontSize() const { return m_heroFontSize; }
    [[nodiscard]] int heroOverhang() const { return m_heroOverhang; }
    [[nodiscard]] double heroTracking() const { return m_heroTracking; }
    [[nodiscard]] bool heroStressed() const { return !m_heroStressedHtml.isEmpty(); }
    [[nodiscard]] const QString &heroStressedHtml() const { return m_heroStressedHtml; }

    [[nodiscard]] bool hasPronunciation() const { return !m_accentBadge.isEmpty(); }
    [[nodiscard]] bool hasTranscription() const { return m_hasTranscription; }
    [[nodiscard]] const QString &accentBadge() const { return m_accentBadge; }
    [[nodiscard]] const QString &transcriptionHtml() const { return m_transcriptionHtml; }
    [[nodiscard]] static QString unsupportedHint();

    [[nodiscard]] bool glossPlain() const { return m_glossPlain; }
    [[nodiscard]] const QString &glossPlainText() const { return m_glossPlainText; }
    [[nodiscard]] const QVariantList &senses() const { return m_senses; }
    [[nodiscard]] int hiddenSenseCount() const { return m_hiddenSenseCount; }
    [[nodiscard]] QString showMoreLabel() const;

    // Whether the shared player, speaking `currentUtterance` (undefined while idle), speaks this
    // card's headword.
    Q_INVOKABLE [[nodiscard]] bool playsFor(const QVariant &currentUtterance) const;

    friend bool operator==(const LibraryCardFaceItem &, const LibraryCardFaceItem &) = default;

private:
    LibraryCardFace m_face;
    QString m_headword;
    QVariantList m_tagChips;
    QVariant m_stress;
    int m_heroFontSize = 0;
    int m_heroOverhang = 0;
    double m_heroTracking = 0;
    QString m_heroStressedHtml;
    bool m_hasTranscription = false;
    QString m_accentBadge;
    QString m_transcriptionHtml;
    bool m_glossPlain = true;
    QString m_glossPlainText;
    QVariantList m_senses;
    int m_hiddenSenseCount = 0;
};

} // namespace lexo
